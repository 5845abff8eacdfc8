// Functions mode from the inside: the input is the body of main, in a script that declares an
// error handler, a function with parameters, a recursive one and one that returns an array, so
// that calls, returns, handlers and call frames are reached from the first bytes.
#include "Harness.h"
#include "startup/Startup.h"

namespace {

const char* const kPrelude =
    "function error(type, text, proc, char){\r\n"
    "  screenput type & \": \" & text;\r\n"
    "}\r\n"
    "function add(x, y){\r\n"
    "  add = x + y;\r\n"
    "}\r\n"
    "function fact(k){\r\n"
    "  if k < 2 then\r\n"
    "    fact = 1;\r\n"
    "  else\r\n"
    "    fact = k * fact(k - 1);\r\n"
    "  endif\r\n"
    "}\r\n"
    "function list[](){\r\n"
    "  newvar list[2];\r\n"
    "}\r\n"
    "function ~main(){\r\n"
    "  screenput \"bye\";\r\n"
    "}\r\n"
    "function main(){\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script = kPrelude + zoq::fuzz::bytesOf(data, size) + "\r\n}\r\n";
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        h.rt.FullScript = script;
        zoq::RunStartup(h.rt, zoq::StartupOptions());
    });
    return 0;
}
