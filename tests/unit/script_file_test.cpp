/*
 * Tests reading a script from disk and preparing its text. ReadScriptFile returns the bytes of a
 * regular file up to a limit, or nothing together with a reason in its error argument.
 * NormalizeScript then brings the line ends to one form and blanks a leading interpreter line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "startup/ScriptFile.h"

namespace zoq {
namespace {

// A folder of its own for each test, removed at the end.
struct Folder {
    Folder() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/zoq-script-file-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string at = path + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(at, std::ios::binary) << bytes;
        return at;
    }
    std::string path;
};

TEST(ScriptFile, ReadsRegularFilesWhole) {
    Folder folder;
    // The explicit length keeps the zero byte and what follows it. The read below has a limit of 6
    // as well, so a file exactly as large as the limit is accepted.
    const std::string bytes("a\0b\r\n\xff", 6);
    std::string error;
    EXPECT_EQ(ReadScriptFile(folder.file("s.zoq", bytes), error, 6), bytes);
    EXPECT_EQ(ReadScriptFile(folder.file("empty.zoq", ""), error), std::string());
}

TEST(ScriptFile, RefusesWhatIsNoScriptFile) {
    Folder folder;
    const std::string fifo = folder.path + "/fifo.zoq";
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // refuse it first would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int64_t limit;
        const char* reason;
    } cases[] = {
        {folder.path, kMaxScriptBytes, "it is a folder, not a file"},
        {fifo, kMaxScriptBytes, "it is a pipe (FIFO), not a regular file"},
        {"/dev/zero", kMaxScriptBytes, "it is a device, not a regular file"},
        {folder.file("big.zoq", "12345"), 4, "it is larger than the script limit of 4 bytes"},
        {folder.path + "/missing.zoq", kMaxScriptBytes, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadScriptFile(c.path, error, c.limit)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
}

// A file whose size says nothing of its contents is still read no further than the limit.
TEST(ScriptFile, StopsReadingAtTheLimit) {
    // Files under /proc report a size of 0, so a check of the size alone would let this one
    // through; the bytes have to be counted while reading.
    std::string error;
    EXPECT_FALSE(ReadScriptFile("/proc/self/maps", error, 8));
    EXPECT_EQ(error, "it is larger than the script limit of 8 bytes");
}

TEST(ScriptFile, ConvertsLineEndsAndBlanksTheFirstLine) {
    // The interpreter line is replaced by as many blanks as it had characters, three for "#!x", so
    // later positions do not shift. It must start at the first character; after a space it stays.
    // A carriage return without a line feed is left alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"#!/usr/bin/env zoq\nx;", "                  \r\nx;"},
        {"#!x\r\ny", "   \r\ny"},
        {" #!x\n", " #!x\r\n"},
        {"a\rb", "a\rb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeScript(c.in), c.out) << c.in;
    }
}

}  // namespace
}  // namespace zoq
