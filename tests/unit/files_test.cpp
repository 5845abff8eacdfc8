// The file layer under the file built-ins: wildcard patterns and host paths, one open file's
// buffered reading and writing, the table of numbered files, and the file-system operations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Fault.h"
#include "FileTestFolder.h"
#include "files/FileSystem.h"
#include "files/FileTable.h"
#include "files/Paths.h"

namespace zoq {
namespace {

using test::FileTestFolder;

// Runs the action and returns the text of the Fault it raises, so a test can compare message and
// outcome in one step. Without a fault it returns "no fault", which makes such a comparison fail
// with a readable text. Exceptions of other types pass through to the test framework.
std::string faultOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Fault& fault) {
        return fault.what();
    }
    return "no fault";
}

TEST(Paths, WildcardsMatchLikeTheScriptsExpect) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "*" may stand for nothing and also covers names that start with a dot. In a*b*c against
    // abbbc the first star takes nothing and the second one "bb". A final ".*" also accepts a name
    // with no dot at all, so notes.* matches notes but not notesX. Square brackets are plain
    // characters, and letter case counts.
    const Case cases[] = {
        {"*.txt", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", ".txt", true},
        {"*", ".hidden", true},
        {".h*", ".hidden", true},
        {"?.log", "a.log", true},
        {"?.log", "ab.log", false},
        {"?.log", ".log", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"a*b*c", "abbbc", true},
        {"**", "", true},
        {"x", "X", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"notes.*", "notes", true},
        {"notes.*", "notes.txt", true},
        {"notes.*", "notesX", false},
        {"*.tmp", "keep.tmpx", false},
        {"data[1].txt", "data[1].txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(Paths, BackslashesBecomeSlashesAndNothingElseChanges) {
    // Drive letters, blanks, doubled separators and letter case come through unchanged; the path
    // is not normalised in any other way.
    EXPECT_EQ(HostPath("C:\\docs\\a b.txt"), "C:/docs/a b.txt");
    EXPECT_EQ(HostPath("sub\\\\x"), "sub//x");
    EXPECT_EQ(HostPath(" ./Mixed/Case\\ "), " ./Mixed/Case/ ");
}

TEST(Paths, PatternsSplitAtTheLastSlash) {
    struct Case {
        const char* pattern;
        const char* folder;
        const char* name;
        bool wildcards;
    };
    const Case cases[] = {
        {"*.txt", ".", "*.txt", true},
        {"/tmp/*.txt", "/tmp", "*.txt", true},
        {"/a?", "/", "a?", true},
        {"dir*/file", "dir*", "file", false},
        {"a/b/c.txt", "a/b", "c.txt", false},
    };
    for (const Case& c : cases) {
        const PatternParts parts = SplitPattern(c.pattern);
        EXPECT_EQ(parts.folder, c.folder) << c.pattern;
        EXPECT_EQ(parts.name, c.name) << c.pattern;
        EXPECT_EQ(HasWildcards(c.pattern), c.wildcards) << c.pattern;
    }
}

// Opens the file in the folder, failing the test when the open is refused.
int16_t openIn(FileTable& table, const FileTestFolder& folder, const std::string& name,
               FileMode mode) {
    std::string failure;
    const int16_t number = table.open(folder.path(name), mode, failure);
    // A fatal ASSERT cannot be used in a function that returns a value. After a refused open the
    // caller therefore goes on with 0, for which at() raises a fault.
    EXPECT_NE(number, 0) << name << ": " << failure;
    return number;
}

TEST(OpenFile, LinesEndAtCarriageReturnLineFeedOrThePair) {
    struct Case {
        const char* name;
        // A std::string, not a char pointer, because one row holds a zero byte. That row gives its
        // length explicitly, as the text would otherwise end at the zero.
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR followed by LF is one line end, but LF followed by CR is two: in a\n\rb the LF ends "a"
    // and the CR ends an empty line. A line end at the very end of the file starts no further
    // line, so a\r\nb\r\n has two lines and a lone \r\n has one empty line.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\r\nx", {"", "", "x"}},
        {"no end after the last line", "one\r\ntwo", {"one", "two"}},
        {"empty file", "", {}},
        {"a single line end", "\r\n", {""}},
        {"bytes kept", std::string("\xe9\x00\xff\r\n", 5), {std::string("\xe9\x00\xff", 3)}},
    };
    for (const Case& c : cases) {
        FileTestFolder folder;
        folder.write("f", c.bytes);
        FileTable table;
        OpenFile& file = table.at(openIn(table, folder, "f", FileMode::Input));
        std::vector<std::string> lines;
        std::string line;
        // The return value marks the end of the file, not the text: an empty line still returns
        // true with an empty string.
        while (file.readLine(line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_TRUE(file.atEnd()) << c.name;
        // The position counts the bytes of the file, line ends included: a\r\nb\r\n ends at 6
        // although the two lines hold two characters.
        EXPECT_EQ(file.position(), static_cast<int64_t>(c.bytes.size())) << c.name;
    }
}

TEST(OpenFile, LinesLongerThanTheBufferComeBackWhole) {
    FileTestFolder folder;
    // The odd length keeps the line end away from round offsets. The second copy has no line end,
    // so the rest at the end of the file must come back whole as well.
    const std::string longLine(1'000'003, 'x');
    folder.write("f", longLine + "\r" + "\n" + longLine);
    FileTable table;
    OpenFile& file = table.at(openIn(table, folder, "f", FileMode::Input));
    std::string line;
    ASSERT_TRUE(file.readLine(line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(file.readLine(line));
    EXPECT_EQ(line, longLine);
    EXPECT_FALSE(file.readLine(line));
}

TEST(OpenFile, ItemsAreQuotedOrEndAtACommaOrTheLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> items;
    };
    // A quote has a meaning at the start of an item; inside ab"c it is an ordinary character. A
    // quoted item keeps commas and line ends, and without a closing quote it runs to the end of
    // the file. In a,\r\nb the comma promises another item, so the line end right after it gives
    // an empty one before b.
    const Case cases[] = {
        {"quoted item keeps its comma", "\"a,b\",c\r\n", {"a,b", "c"}},
        {"blanks around plain items", "  x ,\ty\t,z\r\n", {"x", "y", "z"}},
        {"blanks inside stay", "a b c,d\r\n", {"a b c", "d"}},
        {"blanks after a quote", "\"q\"   ,r\n", {"q", "r"}},
        {"a trailing comma gives an empty item", "a,\r\nb", {"a", "", "b"}},
        {"an empty line is an empty item", "\r\nx", {"", "x"}},
        {"a quote inside a plain item stays", "ab\"c,d", {"ab\"c", "d"}},
        {"an unclosed quote runs to the end", "\"abc\r\ndef", {"abc\r\ndef"}},
        {"line ends of every kind", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        FileTestFolder folder;
        folder.write("f", c.bytes);
        FileTable table;
        OpenFile& file = table.at(openIn(table, folder, "f", FileMode::Input));
        std::vector<std::string> items;
        std::string item;
        while (file.readItem(item))
            items.push_back(item);
        EXPECT_EQ(items, c.items) << c.name;
    }
}

TEST(OpenFile, BlocksAreShortAtTheEnd) {
    FileTestFolder folder;
    folder.write("f", "0123456789");
    FileTable table;
    OpenFile& file = table.at(openIn(table, folder, "f", FileMode::Binary));
    // Asking for no bytes must not move the position: the next read still starts at "0".
    EXPECT_EQ(file.readBytes(0), "");
    EXPECT_EQ(file.readBytes(4), "0123");
    EXPECT_EQ(file.position(), 4);
    EXPECT_FALSE(file.atEnd());
    // Asking for more than is left returns the six remaining bytes. A further read at the end
    // gives an empty text, not a fault.
    EXPECT_EQ(file.readBytes(100), "456789");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.readBytes(3), "");
    EXPECT_EQ(file.position(), 10);
    EXPECT_EQ(file.length(), 10);
}

TEST(OpenFile, WritingBuffersUntilFlushedAndCountsThePosition) {
    FileTestFolder folder;
    FileTable table;
    OpenFile& file = table.at(openIn(table, folder, "f", FileMode::Output));
    file.writeLine("one");
    file.writeLine("");
    EXPECT_EQ(file.position(), 7);
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.length(), 7) << "the length counts what is buffered";
    file.writeLine("two");
    // The file is still open when the folder reads it back, so the bytes have to get there through
    // this flush and not through a close.
    table.flushAll();
    EXPECT_EQ(folder.read("f"), "one\r\n\r\ntwo\r\n");
}

// /dev/full refuses every write with "no space left".
TEST(OpenFile, AWriteThatFailsLaterIsReportedByTheNextUse) {
    FileTable table;
    std::string failure;
    const int16_t number = table.open("/dev/full", FileMode::Output, failure);
    ASSERT_NE(number, 0) << failure;
    // This succeeds because the line goes into the buffer. The flush after it is where the device
    // refuses the bytes; flushAll raises nothing itself, and the failure is kept for the next use
    // of the file.
    table.at(number).writeLine("buffered");
    table.flushAll();
    EXPECT_EQ(faultOf([&] { table.at(number).writeLine("next"); }), "Disk full");
    // The text is too long to wait in the buffer, so the device refuses it during this very call.
    EXPECT_EQ(faultOf([&] { table.at(number).writeLine(std::string(300000, 'x')); }), "Disk full");
    // A failure is reported once. The file takes lines again afterwards, and this one is refused
    // when close writes it out.
    table.at(number).writeLine("buffered again");
    EXPECT_EQ(faultOf([&] { table.close(number); }), "Disk full");
    EXPECT_EQ(table.lowestFree(), 1) << "the number is free after the failed close";
}

TEST(OpenFile, WhatIsWrittenReachesTheFileWithinASecond) {
    FileTestFolder folder;
    FileTable table;
    const int16_t number = openIn(table, folder, "log", FileMode::Append);
    table.at(number).writeLine("first");
    EXPECT_EQ(folder.read("log"), "") << "a single line waits in the buffer";
    // A little more than the one second a line may wait. After the next write both lines must be
    // in the file, without a flush or a close.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    table.at(number).writeLine("second");
    EXPECT_EQ(folder.read("log"), "first\r\nsecond\r\n");
}

TEST(OpenFile, AppendStartsAtTheOldEnd) {
    FileTestFolder folder;
    folder.write("f", "old\r\n");
    FileTable table;
    const int16_t number = openIn(table, folder, "f", FileMode::Append);
    // The position starts at the old size, "old" plus CR LF = 5, and the new line adds 5 more.
    EXPECT_EQ(table.at(number).position(), 5);
    table.at(number).writeLine("new");
    EXPECT_EQ(table.at(number).position(), 10);
    table.close(number);
    EXPECT_EQ(folder.read("f"), "old\r\nnew\r\n");
}

TEST(OpenFile, ALargeWriteArrivesWholeAndInOrder) {
    FileTestFolder folder;
    FileTable table;
    const int16_t number = openIn(table, folder, "f", FileMode::Output);
    const std::string big(3'000'000, 'b');
    table.at(number).writeLine("small");
    // The large text must not overtake "small", which is still waiting in the buffer, and "tail"
    // has to follow after it. The comparison of the whole file checks the order as well as the
    // bytes.
    table.at(number).writeLine(big);
    table.at(number).writeLine("tail");
    table.close(number);
    EXPECT_EQ(folder.read("f"), "small\r\n" + big + "\r\ntail\r\n");
}

TEST(FileTable, TakesTheLowestFreeNumberAndReusesIt) {
    FileTestFolder folder;
    FileTable table;
    EXPECT_EQ(openIn(table, folder, "a", FileMode::Output), 1);
    EXPECT_EQ(openIn(table, folder, "b", FileMode::Output), 2);
    EXPECT_EQ(openIn(table, folder, "c", FileMode::Output), 3);
    table.close(2);
    // A closed number is refused like one that was never opened. The next open then takes 2, the
    // gap, and not 4.
    EXPECT_EQ(faultOf([&] { table.close(2); }), "Bad file number");
    EXPECT_EQ(openIn(table, folder, "d", FileMode::Output), 2);
    table.close(1);
    // lowestFree tells which number the next open would take; here 1, although 2 and 3 are in use.
    EXPECT_EQ(table.lowestFree(), 1);
}

TEST(FileTable, NumbersOutsideTheTableOrNotOpenAreFaults) {
    // The table is empty, so 1 and 255 are valid numbers without a file. 0 and 256 lie just
    // outside the range at either end, -1 and 32767 further out.
    FileTable table;
    for (int16_t number :
         {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{255}, int16_t{256}, int16_t{32767}})
        EXPECT_EQ(faultOf([&] { table.at(number); }), "Bad file number") << number;
}

TEST(FileTable, The256thOpenFileIsRefused) {
    FileTestFolder folder;
    FileTable table;
    // Every number gets a file of its own name, because a regular file cannot be open twice at
    // once.
    for (int i = 1; i <= 255; ++i)
        ASSERT_EQ(openIn(table, folder, "f" + std::to_string(i), FileMode::Output), i);
    std::string failure;
    // The limit has to be checked before the file is opened: Output mode creates a missing file,
    // and the refused name must not appear in the folder.
    EXPECT_EQ(table.open(folder.path("extra"), FileMode::Output, failure), 0);
    EXPECT_EQ(failure, "all 255 file numbers are in use");
    EXPECT_FALSE(folder.exists("extra")) << "a refused open creates nothing";
    EXPECT_TRUE(table.closeAll().empty());
    EXPECT_EQ(table.lowestFree(), 1);
}

TEST(FileTable, RefusedOpensSayWhy) {
    struct Case {
        const char* name;
        const char* path;
        FileMode mode;
        const char* failure;
    };
    // Writing modes create a missing file but not a missing folder. A plain file in the middle of
    // the path is reported as a missing folder too, and a folder is refused for reading and
    // writing alike.
    const Case cases[] = {
        {"missing file for reading", "missing", FileMode::Input, "the file does not exist"},
        {"missing folder for writing", "none/new", FileMode::Output, "the folder does not exist"},
        {"missing folder for appending", "none/new", FileMode::Append, "the folder does not exist"},
        {"a file used as a folder", "plain/new", FileMode::Binary, "the folder does not exist"},
        {"folder for reading", "sub", FileMode::Input, "the path is a folder"},
        {"folder for writing", "sub", FileMode::Output, "the path is a folder"},
        {"folder in binary mode", "sub", FileMode::Binary, "the path is a folder"},
        {"no name", "", FileMode::Input, "no file name given"},
    };
    for (const Case& c : cases) {
        FileTestFolder folder;
        folder.folder("sub");
        folder.write("plain", "x");
        FileTable table;
        std::string failure;
        // The empty name is passed on as it is; joined to the folder it would no longer be empty
        // and would test something else.
        const std::string path = *c.path ? folder.path(c.path) : std::string();
        EXPECT_EQ(table.open(path, c.mode, failure), 0) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        // A refused open must not use up a number.
        EXPECT_EQ(table.lowestFree(), 1) << c.name;
    }
}

// A NUL character would cut the path short and reach another file.
TEST(FileTable, ANameWithANulCharacterIsRefused) {
    FileTestFolder folder;
    folder.write("a", "x");
    FileTable table;
    std::string failure;
    // The length 3 keeps the NUL in the string. Cut at the NUL, the path would be that of "a", and
    // Output mode would empty it; the content is checked afterwards.
    EXPECT_EQ(table.open(folder.path(std::string("a\0b", 3)), FileMode::Output, failure), 0);
    EXPECT_EQ(failure, "the name holds a NUL character");
    EXPECT_EQ(folder.read("a"), "x");
    // With "a" itself open, holdsPath must still say no to the longer name, although the part
    // before its NUL names an open file.
    EXPECT_NE(table.open(folder.path("a"), FileMode::Input, failure), 0);
    EXPECT_FALSE(table.holdsPath(folder.path(std::string("a\0b", 3))));
}

TEST(FileTable, AFileIsOpenOnceUnderAnyName) {
    FileTestFolder folder;
    folder.folder("sub");
    FileTable table;
    const int16_t number = openIn(table, folder, "held", FileMode::Output);
    table.at(number).writeLine("kept");
    // The line has to be on disk before the refused opens, so that an open which empties the file
    // would be noticed.
    table.flushAll();
    // A hard link is a second name for the same file, with no path in common. Comparing path
    // texts, even after resolving "..", would not find it, so the check has to go by the file
    // itself.
    ASSERT_EQ(link(folder.path("held").c_str(), folder.path("second name").c_str()), 0);
    for (const char* name : {"held", "sub/../held", "second name"}) {
        for (FileMode mode :
             {FileMode::Output, FileMode::Input, FileMode::Append, FileMode::Binary}) {
            std::string failure;
            EXPECT_EQ(table.open(folder.path(name), mode, failure), 0) << name;
            EXPECT_EQ(failure, "the file is already open") << name;
        }
    }
    EXPECT_EQ(folder.read("held"), "kept\r\n") << "a refused \"w\" empties nothing";
    EXPECT_TRUE(table.holdsPath(folder.path("second name")));
    // Closing releases the file as well as its number: the path is no longer held, and the file
    // can be opened again.
    table.close(number);
    EXPECT_FALSE(table.holdsPath(folder.path("held")));
    EXPECT_NE(openIn(table, folder, "held", FileMode::Input), 0);
}

TEST(FileTable, DevicesMayBeOpenUnderSeveralNumbers) {
    FileTable table;
    std::string failure;
    // The rule that a file is open once does not cover devices, so the same path gets 1 and then
    // 2, and holdsPath does not count it as held.
    EXPECT_EQ(table.open("/dev/null", FileMode::Output, failure), 1) << failure;
    EXPECT_EQ(table.open("/dev/null", FileMode::Append, failure), 2) << failure;
    EXPECT_FALSE(table.holdsPath("/dev/null"));
    EXPECT_TRUE(table.at(2).atEnd());
}

TEST(FileTable, AFileWithoutReadPermissionIsRefused) {
    FileTestFolder folder;
    // The folder itself must be reachable for a user without privileges. Otherwise the open would
    // fail because of the folder and not because of the file's own permissions.
    folder.openToEveryone();
    folder.write("secret", "x");
    // Leaves the file to its owner. The superuser may read it regardless of the mode, which is why
    // the open is tried without privileges.
    ASSERT_EQ(chmod(folder.path("secret").c_str(), 0600), 0);
    EXPECT_TRUE(test::holdsWithoutPrivileges([&] {
        FileTable table;
        std::string failure;
        return table.open(folder.path("secret"), FileMode::Input, failure) == 0 &&
               failure == "access is denied";
    }));
    // The same open with the opposite expectation has to come out false. Without this
    // counter-check, a helper that answers true to everything would pass the first check.
    EXPECT_FALSE(test::holdsWithoutPrivileges([&] {
        FileTable table;
        std::string failure;
        return table.open(folder.path("secret"), FileMode::Input, failure) == 1;
    })) << "the check can tell a refused open from one that succeeds";
}

TEST(FileTable, ClosingAllWritesEverythingBuffered) {
    FileTestFolder folder;
    std::string expected;
    {
        FileTable table;
        const int16_t a = openIn(table, folder, "a", FileMode::Output);
        const int16_t b = openIn(table, folder, "b", FileMode::Append);
        // The writes alternate between the two files, so each one must keep its own buffer and
        // position.
        for (int i = 0; i < 1000; ++i) {
            table.at(a).writeLine("line " + std::to_string(i));
            table.at(b).writeLine("b");
            expected += "line " + std::to_string(i) + "\r\n";
        }
        EXPECT_TRUE(table.closeAll().empty());
        // Read while the table still exists, so it is closeAll that must have written the bytes,
        // not the end of the table's life.
        EXPECT_EQ(folder.read("a"), expected);
        // 1000 lines of "b" with CR LF, 3 bytes each.
        EXPECT_EQ(folder.read("b").size(), 3000u);
        EXPECT_EQ(faultOf([&] { table.at(a); }), "Bad file number");
    }
}

// The end of the program names each file whose last bytes the system refused, with the reason;
// a refusal the script was told of already, and every file written out, are not named.
TEST(FileTable, ClosingAllNamesTheFilesItCouldNotWriteOut) {
    FileTestFolder folder;
    FileTable table;
    std::string failure;
    const int16_t told = table.open("/dev/full", FileMode::Output, failure);
    ASSERT_NE(told, 0) << failure;
    // This refusal reaches the script at once, so closeAll must leave this file out of its list.
    EXPECT_EQ(faultOf([&] { table.at(told).writeLine(std::string(300000, 'x')); }), "Disk full");
    const int16_t kept = openIn(table, folder, "kept", FileMode::Output);
    const int16_t full = table.open("/dev/full", FileMode::Append, failure);
    // A device may be open several times, so three numbers share /dev/full, each with a different
    // history: told of its failure, still buffered at the end, and refused during a flush.
    const int16_t flushed = table.open("/dev/full", FileMode::Output, failure);
    table.at(flushed).writeLine("lost while the program waited");
    // The refusal happens here but nobody is told, as the file is not used again. closeAll has to
    // name it even though its buffer was tried before.
    table.flushAll();
    table.at(kept).writeLine("kept");
    table.at(full).writeLine("lost at the end");
    const std::vector<UnwrittenFile> unwritten = table.closeAll();
    // Expected are "full" and "flushed". "told" has been reported already, and "kept" was written
    // out.
    ASSERT_EQ(unwritten.size(), 2u);
    EXPECT_EQ(unwritten[0].path, "/dev/full");
    EXPECT_EQ(unwritten[0].reason, "Disk full");
    EXPECT_EQ(unwritten[1].path, "/dev/full");
    EXPECT_EQ(unwritten[1].reason, "Disk full");
    EXPECT_EQ(folder.read("kept"), "kept\r\n");
    EXPECT_EQ(table.lowestFree(), 1);
}

TEST(FileSystem, ExistenceOfFilesFoldersAndPatterns) {
    FileTestFolder folder;
    folder.write("a.txt", "");
    folder.write(".hidden", "");
    folder.folder("sub");
    folder.write("sub/x.log", "");
    folder.folder("onlyfolders/inner");
    // A link whose target does not exist. Its row expects it to count as a file, so the entry
    // itself is what matters and not what it points to.
    ASSERT_EQ(symlink("nowhere", folder.path("dangling").c_str()), 0);
    struct Case {
        const char* pattern;
        bool file;
        // The result of DirExists, which accepts a plain file as well as a folder; the rows for
        // a.txt and *.txt show this.
        bool any;
    };
    const Case cases[] = {
        {"a.txt", true, true},          {"sub", false, true},      {"sub/", false, true},
        {"a.txt/", false, false},       {"missing", false, false}, {"*.txt", true, true},
        {"*.log", false, false},        {"sub/*.log", true, true}, {"s?b", false, true},
        {"onlyfolders/*", false, true}, {".hid*", true, true},     {"dangling", true, true},
        {"none/*", false, false},       {"*", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(folder.path(c.pattern)), c.file) << c.pattern;
        EXPECT_EQ(DirExists(folder.path(c.pattern)), c.any) << c.pattern;
    }
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(DirExists(""));
    // The six characters are "a.txt" and a NUL. Cut at the NUL, the path would name a file that
    // exists, so the answer false shows that the whole name was looked at.
    EXPECT_FALSE(FileExists(folder.path(std::string("a.txt\0", 6))));
    EXPECT_FALSE(DirExists(folder.path(std::string("sub\0/*", 6))));
}

TEST(FileSystem, MatchingFilesAreSortedAndLeaveFoldersOut) {
    FileTestFolder folder;
    // Created out of order, so the sorted result cannot come from the order of creation.
    for (const char* name : {"c.tmp", "a.tmp", "b.tmp", "keep.tmpx"})
        folder.write(name, "");
    folder.folder("d.tmp");
    EXPECT_EQ(MatchingFiles(folder.path("*.tmp")),
              (std::vector<std::string>{folder.path("a.tmp"), folder.path("b.tmp"),
                                        folder.path("c.tmp")}));
    // Folders are left out for a plain name too, not just for a pattern.
    EXPECT_EQ(MatchingFiles(folder.path("d.tmp")), std::vector<std::string>{});
}

TEST(FileSystem, RefusalsAreFaultsWithTheirDescription) {
    struct Case {
        const char* name;
        // Takes the folder as a parameter because the folder for a row does not exist until the
        // loop creates it.
        std::function<void(const FileTestFolder&)> action;
        const char* fault;
    };
    // The rows with a NUL use names whose first part would lead to a real action: a\0x cut short
    // would delete "a", and x\0 would create "x". They are refused as bad names before the file
    // system is touched.
    const Case cases[] = {
        {"length of a missing file", [](auto& f) { FileLength(f.path("missing")); },
         "File not found"},
        {"length of a folder", [](auto& f) { FileLength(f.path("sub")); },
         "Path/File access error"},
        {"folder that exists", [](auto& f) { MakeFolder(f.path("sub")); }, "File already exists"},
        {"folder without its parent", [](auto& f) { MakeFolder(f.path("none/x")); },
         "Path not found"},
        {"copy of a missing file",
         [](auto& f) { CopyFileReplacing(f.path("missing"), f.path("x")); }, "File not found"},
        {"copy of a folder", [](auto& f) { CopyFileReplacing(f.path("sub"), f.path("x")); },
         "Path/File access error"},
        {"copy onto a folder", [](auto& f) { CopyFileReplacing(f.path("a"), f.path("sub")); },
         "Path/File access error"},
        {"copy into a missing folder",
         [](auto& f) { CopyFileReplacing(f.path("a"), f.path("none/x")); }, "Path not found"},
        {"rename onto an existing file", [](auto& f) { RenameNoReplace(f.path("a"), f.path("b")); },
         "File already exists"},
        {"rename onto an existing folder",
         [](auto& f) { RenameNoReplace(f.path("a"), f.path("sub")); }, "File already exists"},
        {"rename of a missing file",
         [](auto& f) { RenameNoReplace(f.path("missing"), f.path("x")); }, "File not found"},
        {"rename into a missing folder",
         [](auto& f) { RenameNoReplace(f.path("a"), f.path("none/x")); }, "Path not found"},
        {"delete of a missing file", [](auto& f) { DeleteFile(f.path("missing")); },
         "File not found"},
        {"a NUL in a name to delete", [](auto& f) { DeleteFile(f.path(std::string("a\0x", 3))); },
         "Bad file name"},
        {"a NUL in a length's name", [](auto& f) { FileLength(f.path(std::string("a\0", 2))); },
         "Bad file name"},
        {"a NUL in a folder's name", [](auto& f) { MakeFolder(f.path(std::string("x\0", 2))); },
         "Bad file name"},
        {"a NUL in a copy's name",
         [](auto& f) { CopyFileReplacing(f.path("a"), f.path(std::string("b\0x", 3))); },
         "Bad file name"},
        {"a NUL in a new name",
         [](auto& f) { RenameNoReplace(f.path(std::string("a\0", 2)), f.path("x")); },
         "Bad file name"},
    };
    for (const Case& c : cases) {
        FileTestFolder folder;
        folder.write("a", "alpha");
        folder.write("b", "beta");
        folder.folder("sub");
        EXPECT_EQ(faultOf([&] { c.action(folder); }), c.fault) << c.name;
        // A refusal must be without side effects: the sources keep their content, and "x", the
        // target of several rows, has not been created.
        EXPECT_EQ(folder.read("a"), "alpha") << c.name;
        EXPECT_EQ(folder.read("b"), "beta") << c.name;
        EXPECT_FALSE(folder.exists("x")) << c.name;
    }
}

TEST(FileSystem, CopyReplacesAndKeepsThePermissions) {
    FileTestFolder folder;
    folder.write("a", "alpha");
    // Longer than the new content, so any bytes left over from the old file would show up behind
    // "alpha".
    folder.write("b", "an older and longer text");
    ASSERT_EQ(chmod(folder.path("a").c_str(), 0640), 0);
    CopyFileReplacing(folder.path("a"), folder.path("b"));
    EXPECT_EQ(folder.read("b"), "alpha");
    struct stat info {};
    ASSERT_EQ(stat(folder.path("b").c_str(), &info), 0);
    // The mask removes the file type, which st_mode holds next to the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Source and target are the same file here. Emptying the target before reading the source
    // would lose the content.
    CopyFileReplacing(folder.path("a"), folder.path("a"));
    EXPECT_EQ(folder.read("a"), "alpha");
    // Partial copies carry names starting with ".copy-", in the target's folder. None may remain
    // once the copy is done.
    EXPECT_EQ(MatchingFiles(folder.path(".copy-*")), std::vector<std::string>{})
        << "no partial copy is left behind";
}

TEST(FileSystem, RenameMovesFilesAndFolders) {
    FileTestFolder folder;
    folder.write("a", "alpha");
    folder.folder("sub");
    folder.write("sub/inner", "i");
    RenameNoReplace(folder.path("a"), folder.path("sub/moved"));
    EXPECT_FALSE(folder.exists("a"));
    EXPECT_EQ(folder.read("sub/moved"), "alpha");
    // The folder moves with its contents, including the file that was renamed into it just before.
    RenameNoReplace(folder.path("sub"), folder.path("renamed"));
    EXPECT_EQ(folder.read("renamed/inner"), "i");
    EXPECT_FALSE(folder.exists("sub"));
}

// /dev/shm is a file system of its own on most machines: there a rename is a copy and a removal.
TEST(FileSystem, RenameAcrossFileSystemsMovesFilesOnly) {
    FileTestFolder here;
    std::string name = "/dev/shm/zoq-files-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the finished name is read from it afterwards.
    if (!mkdtemp(name.data())) GTEST_SKIP() << "no /dev/shm to move to";
    const std::string there = name;
    struct stat hereInfo {
    }, thereInfo{};
    stat(here.root().c_str(), &hereInfo);
    stat(there.c_str(), &thereInfo);
    // Equal device numbers mean one file system, where a plain rename would do and the copying
    // path would not be tested.
    if (hereInfo.st_dev == thereInfo.st_dev) {
        // Removed before the skip, because GTEST_SKIP leaves the test at once and the cleanup at
        // the end would not run.
        std::filesystem::remove_all(there);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    here.write("a", "alpha");
    here.write("b", "beta");
    here.folder("sub");
    RenameNoReplace(here.path("a"), there + "/a");
    EXPECT_FALSE(here.exists("a"));
    // The existing target is refused here as well, and "b" must still be in its old place: the
    // removal may not happen without a finished copy.
    EXPECT_EQ(faultOf([&] { RenameNoReplace(here.path("b"), there + "/a"); }),
              "File already exists");
    EXPECT_EQ(here.read("b"), "beta");
    // A folder cannot be moved by copying one file, so between file systems it is refused, while
    // the same call succeeds within one.
    EXPECT_EQ(faultOf([&] { RenameNoReplace(here.path("sub"), there + "/sub"); }),
              "Path/File access error");
    // Opened directly, since this folder is not a FileTestFolder. "alpha" shows that the first
    // move arrived and that the refused one did not write "beta" over it.
    std::ifstream moved(there + "/a", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "alpha");
    EXPECT_EQ(MatchingFiles(there + "/.copy-*"), std::vector<std::string>{});
    std::filesystem::remove_all(there);
}

}  // namespace
}  // namespace zoq
