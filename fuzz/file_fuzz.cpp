// File contents read by the file built-ins: the input is a file's bytes, written afresh for each
// run, and the first byte chooses how a script reads it (lines, items, chunks of the second
// byte's size, the whole file split into lines); the script then prints what it read.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Harness.h"
#include "startup/Startup.h"

namespace {

const char* const kReaders[] = {
    "newvar f = 0;\r\nf = f_open(zoq.args, \"r\");\r\nnewvar line = \"\";\r\ndo while eof(f) = "
    "0;\r\n"
    "line = f_linein(f);\r\nscreenput len(line) & \":\" & line & zoq.crlf;\r\nloop\r\n"
    "screenput lof(f) & \" \" & loc(f);\r\nf_close(f);\r\n",
    "newvar f = 0;\r\nf = f_open(zoq.args, \"r\");\r\nnewvar item = \"\";\r\ndo while eof(f) = "
    "0;\r\n"
    "item = f_in(f);\r\nscreenput \"[\" & item & \"]\";\r\nloop\r\nf_close(f);\r\n",
    "newvar f = 0;\r\nf = f_open(zoq.args, \"b\");\r\nnewvar piece = \"\";\r\ndo while eof(f) = "
    "0;\r\n"
    "piece = f_getchunk(f, SIZE);\r\nscreenput len(piece) & \"@\" & loc(f) & \" \";\r\nloop\r\n"
    "f_close(f);\r\n",
    "newvar all = \"\";\r\nall = readfile(zoq.args);\r\nnewvar lines[];\r\nlines = split(all, "
    "zoq.crlf);\r\n"
    "screenput ubound(lines) & \" \" & filelen(zoq.args) & \" \" & len(all);\r\n",
};

std::string filePath() {
    return zoq::fuzz::ScratchFolder() + "/input";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string script = kReaders[data[0] % std::size(kReaders)];
    const size_t sizeAt = script.find("SIZE");
    if (sizeAt != std::string::npos) script.replace(sizeAt, 4, std::to_string(data[1]));
    std::ofstream(filePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        h.rt.FullScript = script;
        h.rt.commandLine = filePath();
        zoq::RunStartup(h.rt, zoq::StartupOptions());
    });
    return 0;
}
