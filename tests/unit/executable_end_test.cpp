/*
 * Checks how the end of an ELF image is found inside a string of bytes, which is what separates an
 * executable from data appended to it. Real binaries come first, then small images assembled by a
 * builder for both word sizes and byte orders, then headers whose numbers point outside the file.
 * The builder grows a single string: contents are appended, a table is written behind them, and
 * its position is then entered in the header at the front. The last test goes one step further and
 * loads a program from such an image, with and without a script behind it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "CoreFixture.h"
#include "startup/ExecutableEnd.h"
#include "startup/Image.h"

namespace zoq {
namespace {

// Gives an empty string if the file cannot be opened, so callers that depend on the contents have
// to check the size.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ownExecutable() {
    char buffer[4096];
    // readlink() writes no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and becomes an empty path.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

// A small ELF file put together field by field, in either class and byte order.
class ElfBuilder {
  public:
    ElfBuilder(bool is64, bool bigEndian) : is64_(is64), big_(bigEndian) {
        // The ELF header takes 64 bytes in the 64-bit class and 52 in the 32-bit one. Fields that
        // are not set here stay zero, so a new builder describes a file without any table.
        bytes_.assign(is64 ? 64 : 52, '\0');
        bytes_.replace(0, 4,
                       "\x7f"
                       "ELF");
        // Byte 4 holds the class, byte 5 the byte order and byte 6 the format version. The fields
        // written later through put() must follow the first two, or a reader would look for them
        // elsewhere.
        bytes_[4] = is64 ? 2 : 1;
        bytes_[5] = bigEndian ? 2 : 1;
        bytes_[6] = 1;
        put(is64 ? 52 : 40, 2, bytes_.size());  // e_ehsize
    }
    // Appends raw bytes and returns their offset.
    uint64_t append(const std::string& data) {
        const uint64_t offset = bytes_.size();
        bytes_ += data;
        return offset;
    }
    // Writes a section header table of (type, offset, size) entries at the end of the file.
    void sections(const std::vector<std::array<uint64_t, 3>>& entries) {
        const size_t entrySize = is64_ ? 64 : 40;
        // The table is appended as zeros first and the three needed fields are filled in
        // afterwards; the rest of each entry stays zero.
        const uint64_t table = append(std::string(entries.size() * entrySize, '\0'));
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint64_t at = table + i * entrySize;
            put(at + 4, 4, entries[i][0]);
            // Offsets and sizes are as wide as the class's word, which is why their places differ:
            // 24 and 32 in the 64-bit entry, 16 and 20 in the 32-bit one.
            put(at + (is64_ ? 24 : 16), word(), entries[i][1]);
            put(at + (is64_ ? 32 : 20), word(), entries[i][2]);
        }
        headerTable(table, entries.size(), entrySize, false);
    }
    // Writes a program header table of (offset, file size) entries at the end of the file.
    void segments(const std::vector<std::array<uint64_t, 2>>& entries) {
        const size_t entrySize = is64_ ? 56 : 32;
        const uint64_t table = append(std::string(entries.size() * entrySize, '\0'));
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint64_t at = table + i * entrySize;
            // Here the file offset sits at 8 or 4 and the size in the file at 32 or 16, depending
            // on the class.
            put(at + (is64_ ? 8 : 4), word(), entries[i][0]);
            put(at + (is64_ ? 32 : 16), word(), entries[i][1]);
        }
        headerTable(table, entries.size(), entrySize, true);
    }
    // Overwrites a header table's position and size, as a hostile file may.
    void headerTable(uint64_t offset, uint64_t count, uint64_t entrySize, bool program) {
        // Nothing is compared with the real file size, so a test can enter a table that does not
        // exist. Entry size and count are two bytes wide in both classes, which makes 0xFFFF their
        // largest value.
        put(program ? (is64_ ? 32 : 28) : (is64_ ? 40 : 32), word(), offset);
        put(program ? (is64_ ? 54 : 42) : (is64_ ? 58 : 46), 2, entrySize);
        put(program ? (is64_ ? 56 : 44) : (is64_ ? 60 : 48), 2, count);
    }
    std::string bytes() const { return bytes_; }

  private:
    size_t word() const { return is64_ ? 8 : 4; }
    // Writes the low bytes of the value, lowest first, and mirrors the index for big-endian files:
    // 0x0102 in two bytes becomes 02 01 or 01 02. The target must already exist, since the string
    // is not extended.
    void put(uint64_t offset, size_t width, uint64_t value) {
        for (size_t i = 0; i < width; ++i) {
            const size_t index = static_cast<size_t>(offset) + (big_ ? width - 1 - i : i);
            bytes_[index] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    bool is64_;
    bool big_;
    std::string bytes_;
};

constexpr uint64_t kProgBits = 1;
// A section of this type takes up no room in the file, whatever size it states.
constexpr uint64_t kNoBits = 8;

TEST(ExecutableEnd, RealBinariesEndAtTheirLastByte) {
    for (const std::string& path : {ownExecutable(), std::string(ZOQ_TEST_HOST),
                                    std::string(ZOQ_TEST_TOOL), std::string("/bin/sh")}) {
        SCOPED_TRACE(path);
        const std::string binary = readFile(path);
        // An unreadable file would give an empty string, whose end is 0 and equals its size. This
        // check keeps the comparisons below from passing on nothing.
        ASSERT_GT(binary.size(), 1000u);
        EXPECT_EQ(ExecutableImageEnd(binary), binary.size());
        EXPECT_EQ(ExecutableImageEnd(binary + "appended data"), binary.size());
    }
}

TEST(ExecutableEnd, EveryClassAndByteOrderOfTheHeaders) {
    for (const bool is64 : {false, true}) {
        for (const bool big : {false, true}) {
            SCOPED_TRACE(std::to_string(is64) + std::to_string(big));
            ElfBuilder sectioned(is64, big);
            sectioned.append(std::string(100, 'c'));
            // The second section claims 1 GiB but has no bytes in the file, so it must not count.
            // The table itself is written last and ends the image: in the 64-bit class at 64 + 100
            // + 2 * 64 = 292.
            sectioned.sections({{kProgBits, 40, 100}, {kNoBits, 0, 1u << 30}});
            const std::string withTable = sectioned.bytes();
            EXPECT_EQ(ExecutableImageEnd(withTable + "tail"), withTable.size());

            // Without a section table, the furthest segment ends the image.
            ElfBuilder segmented(is64, big);
            // The segments end at 30, 620 and 610, so the largest sum decides, not the last entry
            // or the highest offset. The 700 bytes added below make the file long enough to
            // contain position 620.
            segmented.segments({{0, 30}, {0, 620}, {600, 10}});
            EXPECT_EQ(ExecutableImageEnd(segmented.bytes() + std::string(700, 'd')), 620u);
        }
    }
}

TEST(ExecutableEnd, HostileHeadersStayInsideTheFile) {
    const auto header64 = [] { return ElfBuilder(true, false); };
    ElfBuilder farTable = header64();
    // The table is said to start at 1 MiB, in a file of 264 bytes once the padding is added.
    farTable.headerTable(1u << 20, 3, 64, false);
    ElfBuilder overflowing = header64();
    // The start lies 10 below the largest 64-bit number, so adding the table's length wraps around
    // to a small value that could pass for a valid end.
    overflowing.headerTable(UINT64_MAX - 10, 0xFFFF, 0xFFFF, true);
    ElfBuilder hugeSection = header64();
    // Offset plus size wraps here too: the largest value minus 1, plus 100, comes out as 98.
    hugeSection.sections({{kProgBits, UINT64_MAX - 1, 100}});
    ElfBuilder tinyEntries = header64();
    tinyEntries.headerTable(64, 0xFFFF, 1, false);
    const std::string padding(200, 'x');
    // Two outcomes are expected. Bytes that cannot be read as an ELF header give 0. A readable
    // header with impossible numbers gives the size of the whole file, for example 64 + 200 = 264,
    // and never a position beyond it.
    const struct {
        std::string name;
        std::string bytes;
        size_t end;
    } cases[] = {
        {"no ELF at all", "plain bytes " + padding, 0},
        {"an empty file", "", 0},
        {"a truncated header", header64().bytes().substr(0, 40), 0},
        {"an unknown class",
         "\x7f"
         "ELF\x03\x01\x01" +
             padding,
         0},
        {"an unknown byte order",
         "\x7f"
         "ELF\x02\x07\x01" +
             padding,
         0},
        {"a table past the end", farTable.bytes() + padding, 64 + padding.size()},
        {"overflowing counts", overflowing.bytes() + padding, 64 + padding.size()},
        {"a section past every address", hugeSection.bytes() + padding,
         hugeSection.bytes().size() + padding.size()},
        {"entries too small to read", tinyEntries.bytes() + padding, 64 + padding.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExecutableImageEnd(c.bytes), c.end);
    }
}

// The host's own bytes may hold the tags (a sanitizer keeps type names such as the namespace's):
// only the appended ones count.
TEST(ExecutableEnd, TheLoaderSkipsTagsInsideTheExecutable) {
    // The inner copy differs from the appended one in header word and script, so the loaded text
    // shows which of the two was taken.
    const std::string tags = BuildHeader("dos", false) + ScriptTag() + "screenput \"inner\";";
    ElfBuilder host(true, false);
    const uint64_t at = host.append(tags);
    // The section covers the tags, which makes them part of the image and not data behind it.
    host.sections({{kProgBits, at, tags.size()}});
    const struct {
        std::string name;
        std::string appended;
        std::string script;
        bool console;
    } cases[] = {
        {"nothing appended", "", "screenput \"Note: No source code found.\";", false},
        {"an appended image", BuildHeader("zoq", false) + ScriptTag() + "outer", "outer", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::CoreFixture f;
        // mkstemp() replaces the X characters in place, so the name has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/zoq-elf-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        // The stream is a temporary that is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(name, std::ios::binary) << host.bytes() + c.appended;
        EXPECT_EQ(LoadProgramImage(f.rt, name), c.script);
        EXPECT_EQ(f.rt.ConsoleMode, c.console);
        std::remove(name);
    }
}

}  // namespace
}  // namespace zoq
