/*
 * Takes the script out of an application image and supplies the header and scrambling used to
 * build one. Images arrive as a file read into memory or as a mapping of the running executable,
 * and both go through ScriptFromImage, which finds the tags, reads type and flag, sets ConsoleMode
 * or ends the program, and unscrambles the payload. BuildHeader writes the layout that
 * ScriptFromImage reads by fixed positions, so the two must change together.
 */
#include "startup/Image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "Fault.h"
#include "host/Settings.h"
#include "startup/ExecutableEnd.h"
#include "terminal/Frontend.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// The tags' bytes, each XOR 0x5A; volatile so that no folded copy of a tag lands in the binary.
volatile const unsigned char kHeaderBytes[] = {0x20, 0x35, 0x2B, 0x3B, 0x2A, 0x2A, 0x60};
volatile const unsigned char kScriptBytes[] = {0x20, 0x35, 0x2B, 0x60};

// Also the spare room beyond a known size, so that the read that meets the end of the file
// normally needs no larger buffer.
constexpr size_t kImageReadStep = 64 * 1024;

// XOR with the same constant undoes itself, so the stored bytes yield the tag.
std::string decode(volatile const unsigned char* bytes, size_t count) {
    std::string tag;
    for (size_t i = 0; i < count; ++i)
        tag.push_back(static_cast<char>(bytes[i] ^ 0x5A));
    return tag;
}

// The substitution: code x is stored scrambled as (x * 167 + 89) mod 256.
std::array<unsigned char, 256> scrambleTable() {
    // 167 is odd and so shares no factor with 256: no two codes land on the same value, and the
    // table can be inverted. Code 65 gives 65 * 167 + 89 = 10944, which is 192 mod 256.
    std::array<unsigned char, 256> table{};
    for (size_t x = 0; x < 256; ++x)
        table[x] = static_cast<unsigned char>((x * 167 + 89) & 0xFF);
    return table;
}

std::array<unsigned char, 256> unscrambleTable() {
    const auto forward = scrambleTable();
    std::array<unsigned char, 256> table{};
    // Swaps index and value: 65 is stored as 192, so entry 192 becomes 65.
    for (size_t x = 0; x < 256; ++x)
        table[forward[x]] = static_cast<unsigned char>(x);
    return table;
}

std::string mapBytes(const std::string& text, const std::array<unsigned char, 256>& table) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast to unsigned keeps bytes above 127 from becoming negative indexes.
        out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    }
    return out;
}

std::string describeOpenFailure(int error) {
    switch (error) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
            return "Path not found";
        case EACCES:
        case EPERM:
            return "Permission denied";
        default:
            return std::strerror(error);
    }
}

// One read of the whole file when its size is known (an application is a megabyte of host before
// its script); a read that fails ends the image where it stopped.
std::string readWholeImage(const std::string& path) {
    errno = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Fault(describeOpenFailure(errno ? errno : ENOENT));
    struct stat status {};
    const size_t known = fstat(fd, &status) == 0 && status.st_size > 0
                             ? static_cast<size_t>(status.st_size)
                             : size_t{0};
    std::string bytes(known + kImageReadStep, '\0');
    size_t filled = 0;
    for (;;) {
        // A full buffer must grow before the read: asking for zero bytes returns 0, which would
        // pass for the end of the file.
        if (filled == bytes.size()) bytes.resize(bytes.size() + kImageReadStep);
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    close(fd);
    bytes.resize(filled);
    return bytes;
}

// The running program's own file, mapped rather than copied: of its megabyte and more the loader
// reads only the ELF headers and what follows the host. A running program's file cannot be opened
// for writing (ETXTBSY), so it cannot shrink under the mapping. Nothing is mapped when the file
// cannot be, and then it is read.
class OwnExecutable {
  public:
    OwnExecutable() {
        const int fd = open(kOwnExecutable, O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw Fault(describeOpenFailure(errno));
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            const auto size = static_cast<size_t>(status.st_size);
            void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                mapped_ = static_cast<const char*>(at);
                size_ = size;
            }
        }
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        if (!mapped_) read_ = readWholeImage(kOwnExecutable);
    }
    ~OwnExecutable() {
        if (mapped_) munmap(const_cast<char*>(mapped_), size_);
    }
    // A copy would unmap the same pages a second time.
    OwnExecutable(const OwnExecutable&) = delete;
    OwnExecutable& operator=(const OwnExecutable&) = delete;
    // The view is good only while this object lives, so LoadOwnImage keeps it in a local until the
    // script has been copied out.
    std::string_view bytes() const { return mapped_ ? std::string_view(mapped_, size_) : read_; }

  private:
    static constexpr const char* kOwnExecutable = "/proc/self/exe";
    const char* mapped_ = nullptr;
    size_t size_ = 0;
    std::string read_;
};

// ScriptFromImage relies on this not returning: it has no branch of its own for an unknown type or
// flag.
[[noreturn]] void invalidType(Runtime& rt, const std::string& firstLine) {
    const std::string address =
        rt.settings ? rt.settings->value(kCompilerAddressKey, kDefaultCompilerAddress)
                    : std::string(kDefaultCompilerAddress);
    const std::string text = firstLine + "\r\n\r\n" +
                             "If this message continues, please download the latest Zoq "
                             "compiler at \r\n\r\n" +
                             address;
    if (rt.frontend) rt.frontend->messageBox(text, "Invalid App Type", BoxIcon::Critical);
    endProgram(rt, 1);
}

}  // namespace

std::string HeaderTag() {
    return decode(kHeaderBytes, sizeof kHeaderBytes);
}
std::string ScriptTag() {
    return decode(kScriptBytes, sizeof kScriptBytes);
}

std::string Unscramble(const std::string& text) {
    static const auto table = unscrambleTable();
    return mapBytes(text, table);
}

std::string Scramble(const std::string& text) {
    static const auto table = scrambleTable();
    return mapBytes(text, table);
}

std::string LoadProgramImage(Runtime& rt, const std::string& path) {
    // The temporary string lasts until the full expression ends, so the view passed on stays valid
    // during the call.
    return ScriptFromImage(rt, readWholeImage(path));
}

std::string LoadOwnImage(Runtime& rt) {
    const OwnExecutable own;
    return ScriptFromImage(rt, own.bytes());
}

std::string ScriptFromImage(Runtime& rt, std::string_view image) {
    // The tags are looked for only in what follows the host's own executable image.
    const size_t start = ExecutableImageEnd(image);
    // For bytes that are not an ELF file the start is 0, and the whole image is searched.
    const size_t scriptTag = image.find(ScriptTag(), start);
    const size_t headerTag = image.find(HeaderTag(), start);
    if (scriptTag == std::string_view::npos || headerTag == std::string_view::npos) {
        // A host with nothing appended gets this one-statement script to run, and ConsoleMode
        // keeps its value.
        return "screenput \"Note: No source code found.\";";
    }
    // The 7-character tag and "v1.00" fill positions 0 to 11, the type 12 to 14, "|flags=" 15 to
    // 21 and the flag 22; "|end-header|" then completes the 35.
    const std::string window(image.substr(headerTag, kHeaderLength));
    // The size tests keep substr from throwing on a cut-off header; the empty type that results
    // ends in invalidType.
    const std::string type = window.size() > 12 ? window.substr(12, 3) : std::string();
    const std::string flag = window.size() > 22 ? window.substr(22, 1) : std::string();
    if (type == "dos") {
        rt.ConsoleMode = true;
    } else if (type == "zoq") {
        rt.ConsoleMode = false;
    } else if (type == "reg") {
        if (rt.settings) rt.settings->setValue(kRevisionKey, IntText(ZOQ_REVISION));
        endProgram(rt, 0);
    } else {
        invalidType(rt, "Link error: Incorrect application type.  Please recompile.");
    }
    // Skips the 4-character script tag; the payload is everything after it to the end of the
    // image.
    std::string payload(image.substr(scriptTag + 4));
    if (flag == "T") {
        payload = Unscramble(payload);
    } else if (flag != "F") {
        invalidType(rt,
                    "Link error: Incorrect application type.  Please recompile and make sure "
                    "you have at least version 3.0 of the IDE");
    }
    // Searched after unscrambling, when the text is readable. Just the first marker is cut out,
    // and text before it stays.
    const size_t marker = payload.find(kBeginMarker);
    if (marker != std::string::npos) payload.erase(marker, std::strlen(kBeginMarker));
    return payload;
}

// "/opt/app/run" gives "/opt/app/", "/run" gives "/", and a path without a slash gives "./".
std::string GetAppFolder(const Runtime& rt) {
    const size_t slash = rt.executablePath.rfind('/');
    std::string folder =
        slash == std::string::npos ? std::string(".") : rt.executablePath.substr(0, slash);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The type must have exactly three characters, or the flag moves away from position 22 where the
// loader reads it.
std::string BuildHeader(const std::string& type, bool scrambled) {
    std::string header = HeaderTag() + "v1.00" + type + "|flags=" + (scrambled ? "T" : "F");
    header += "|end-header|";
    return header;
}

}  // namespace zoq
