// The file built-ins as scripts reach them through the evaluator, the file and host statements
// through the scanner, and the program's end with files still open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestFolder.h"
#include "TestRuntime.h"
#include "flow_harness.h"
#include "host/CdTray.h"
#include "host/HostServices.h"

namespace zoq {
namespace {

using test::FileTestFolder;
using unittest::TestRuntime;

// A runtime whose variable d holds the test folder with a final slash.
struct FileRuntime : TestRuntime {
    // The folder member is constructed before this body runs, so its path is already known
    // although it is declared further down.
    FileRuntime() { let("d", folder.root() + "/"); }
    FileTestFolder folder;
};

TEST(FileBuiltins, FaultsAreReportedWithTheExpression) {
    struct Case {
        const char* expression;
        const char* description;
    };
    // The letters w, a, b and r are script variables holding files opened for writing, appending,
    // binary and reading. Numbers outside the open files are bad file numbers, but 40000 is past
    // the 16-bit limit and 3000000000 past the 32-bit one, so they overflow before being looked
    // up. The file behind r has a single line, so the second read in one expression runs past its
    // end. Files that are open cannot be copied over or renamed.
    const Case cases[] = {
        {"f_close(9)", "Bad file number"},
        {"f_out(0, \"x\")", "Bad file number"},
        {"eof(256)", "Bad file number"},
        {"lof(-3)", "Bad file number"},
        {"loc(40000)", "Overflow"},
        {"f_linein(\"one\")", "Type mismatch"},
        {"f_in(\"\")", "Type mismatch"},
        {"f_out(r, \"x\")", "Bad file mode"},
        {"f_out(b, \"x\")", "Bad file mode"},
        {"f_linein(w)", "Bad file mode"},
        {"f_in(a)", "Bad file mode"},
        {"f_linein(b)", "Bad file mode"},
        {"f_getchunk(r, 1)", "Bad file mode"},
        {"f_getchunk(w, 1)", "Bad file mode"},
        {"f_getchunk(b, -1)", "Invalid procedure call or argument"},
        {"f_getchunk(b, 3000000000)", "Overflow"},
        {"f_linein(r) & f_linein(r)", "Input past end of file"},
        {"f_in(r) & f_in(r)", "Input past end of file"},
        {"readfile(d & \"missing\")", "File not found"},
        {"filelen(d & \"missing\")", "File not found"},
        {"makedir(d & \"none/x\")", "Path not found"},
        {"copyfile(d & \"missing\", d & \"x\")", "File not found"},
        {"copyfile(d & \"r.txt\", d & \"w.txt\")", "File already open"},
        {"rename(d & \"w.txt\", d & \"x\")", "File already open"},
        {"rename(d & \"free.txt\", d & \"b.bin\")", "File already exists"},
        {"readfile(d & \"r.txt\" & chr(0))", "Bad file name"},
    };
    for (const Case& c : cases) {
        // Each case gets a new runtime and folder, since a case may consume input or leave files
        // open.
        FileRuntime t;
        t.folder.write("r.txt", "one line");
        t.folder.write("free.txt", "");
        for (const char* setup :
             {"w = f_open(d & \"w.txt\", \"w\")", "a = f_open(d & \"a.txt\", \"a\")",
              "b = f_open(d & \"b.bin\", \"b\")"}) {
            // The first letter of the setup text is the variable's name. It has to be declared
            // before the assignment is evaluated.
            t.let(std::string(setup).substr(0, 1));
            t.eval(setup);
        }
        t.let("r");
        // Opened apart from the others because it needs the file written above to exist, and its
        // variable is declared the same way.
        t.eval("r = f_open(d & \"r.txt\", \"r\")");
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, "RPN Error") << c.expression;
        EXPECT_EQ(shown.message, std::string(c.description) + "\r\nExpression: " + c.expression);
    }
}

TEST(FileBuiltins, OpenReportsItsFailures) {
    struct Case {
        const char* expression;
        const char* kind;
        std::string message;
    };
    // One folder serves all cases, which works because none of them may create a file in it.
    FileTestFolder folder;
    const std::string d = folder.root() + "/";
    // Modes are matched exactly, so a capital letter, a combination or an empty text is refused.
    // The message repeats the path as the script wrote it, with its backslash.
    const Case cases[] = {
        {"f_open(d & \"x\", \"W\")", "Syntax Error", "Invalid file mode: W"},
        {"f_open(d & \"x\", \"rw\")", "Syntax Error", "Invalid file mode: rw"},
        {"f_open(d & \"x\", \"\")", "Syntax Error", "Invalid file mode: "},
        {"f_open(d & \"x\", \"r\")", "Run-Time Error",
         "Error opening '" + d + "x': the file does not exist"},
        {"f_open(d & \"no\\x\", \"w\")", "Run-Time Error",
         "Error opening '" + d + "no\\x': the folder does not exist"},
    };
    for (const Case& c : cases) {
        TestRuntime t;
        t.let("d", d);
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, c.kind) << c.expression;
        EXPECT_EQ(shown.message, c.message) << c.expression;
        // A refused open must not leave a new file behind, even where the path itself was usable.
        EXPECT_FALSE(folder.exists("x")) << c.expression;
    }
}

TEST(FileBuiltins, PathsWithBackslashesReachTheSameFiles) {
    FileRuntime t;
    t.folder.folder("sub");
    t.let("n");
    // The folder's own path keeps its slashes and the rest uses backslashes, so both kinds meet in
    // one name.
    t.let("p", t.folder.root() + "\\sub\\notes.txt");
    t.eval("n = f_open(p, \"w\")");
    t.eval("f_out(n, \"hello\")");
    t.eval("f_close(n)");
    EXPECT_EQ(t.folder.read("sub/notes.txt"), "hello\r\n");
    // Three results are joined as text: 1, 1 and 7. The length is that of "hello" plus the CR LF
    // that f_out adds.
    EXPECT_EQ(t.eval("fileexist(p) & direxist(p) & filelen(p)"), "117");
    EXPECT_EQ(t.eval("readfile(p)"), "hello\r\n");
}

TEST(FileBuiltins, WholeFilesComeBackByteForByte) {
    FileRuntime t;
    // The length 8 is given because the literal contains a zero byte, at which a plain conversion
    // would stop. With the long tail the file has 300008 bytes, so a reader that fetched just one
    // small block would be noticed.
    const std::string bytes = std::string("a\0b\r\nc\xff\x80", 8) + std::string(300000, 'z');
    t.folder.write("bin", bytes);
    t.folder.write("empty", "");
    EXPECT_EQ(t.eval("readfile(d & \"bin\")"), bytes);
    EXPECT_EQ(t.eval("readfile(d & \"empty\")"), "");
    EXPECT_EQ(t.eval("filelen(d & \"bin\")"), std::to_string(bytes.size()));
}

// What the script has written and not yet closed is what others see of the file.
TEST(FileBuiltins, WholeFileOperationsSeeWhatIsStillBuffered) {
    FileRuntime t;
    t.let("n");
    t.eval("n = f_open(d & \"log\", \"w\")");
    t.eval("f_out(n, \"entry\")");
    // The file is still open for writing here, so the text can be complete only if pending output
    // is written out before the read.
    EXPECT_EQ(t.eval("readfile(d & \"log\")"), "entry\r\n");
    t.eval("f_out(n, \"more\")");
    // "entry" and "more" with their line ends take 7 + 6 = 13 bytes.
    EXPECT_EQ(t.eval("filelen(d & \"log\")"), "13");
    t.eval("copyfile(d & \"log\", d & \"copy\")");
    EXPECT_EQ(t.folder.read("copy"), "entry\r\nmore\r\n");
}

TEST(FileBuiltins, ReadfileOfAFolderShowsOpenError) {
    FileRuntime t;
    t.folder.folder("sub");
    // Unlike a missing file, which is a fault, a folder gives empty text and a message box, and
    // the script goes on.
    EXPECT_EQ(t.eval("readfile(d & \"sub\")"), "");
    test::MemoryFrontend& boxes = static_cast<test::MemoryFrontend&>(*t.rt.frontend);
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Zoq Application: Open Error!"});
}

TEST(FileBuiltins, ReadfileWithoutPermissionShowsOpenError) {
    FileTestFolder folder;
    folder.openToEveryone();
    folder.write("secret", "x");
    // Just the owner may read the file now, while the folder itself stays reachable for others.
    ASSERT_EQ(chmod(folder.path("secret").c_str(), 0600), 0);
    // File permissions do not stop a privileged user, so the check runs without privileges and
    // reports back as a single truth value.
    EXPECT_TRUE(test::holdsWithoutPrivileges([&] {
        TestRuntime t;
        t.let("p", folder.path("secret"));
        // The read has to happen before the boxes are looked at, so its result is stored first.
        const bool empty = t.eval("readfile(p)").empty();
        auto& frontend = static_cast<test::MemoryFrontend&>(*t.rt.frontend);
        return empty && frontend.boxes == std::vector<std::string>{"Zoq Application: Open Error!"};
    }));
}

// System files that announce more bytes than they deliver are what a short read looks like.
TEST(FileBuiltins, ReadfileThatGetsFewerBytesShowsReadError) {
    const char* candidates[] = {"/sys/devices/system/cpu/online",
                                "/sys/kernel/mm/transparent_hugepage/enabled"};
    for (const char* path : candidates) {
        struct stat info {};
        // These files state a size of 4096 but hold a few bytes. On a system where they are
        // missing or state another size they prove nothing, so the next candidate is tried.
        if (stat(path, &info) != 0 || info.st_size != 4096) continue;
        TestRuntime t;
        t.let("p", path);
        EXPECT_EQ(t.eval("readfile(p)"), "");
        auto& frontend = static_cast<test::MemoryFrontend&>(*t.rt.frontend);
        EXPECT_EQ(frontend.boxes, std::vector<std::string>{"Zoq Application: Read Error!"});
        // One suitable file is enough; the skip below is reached when none was found.
        return;
    }
    GTEST_SKIP() << "no system file announces more than it holds here";
}

TEST(FileBuiltins, TruthValuesAndNumbersReachScriptsAsDigits) {
    FileRuntime t;
    t.folder.write("f", "abc");
    t.let("n");
    t.eval("n = f_open(d & \"f\", \"r\")");
    // The first file opened by a run gets number 1.
    EXPECT_EQ(t.eval("n"), "1");
    // The slashes keep the numbers apart: not at the end, 3 bytes long, position 0.
    EXPECT_EQ(t.eval("eof(n) & \"/\" & lof(n) & \"/\" & loc(n)"), "0/3/0");
    EXPECT_EQ(t.eval("f_linein(n)"), "abc");
    // The last line needs no line end to be read. After it the end is reported, while loc still
    // gives 0 for these three bytes.
    EXPECT_EQ(t.eval("eof(n) & \"/\" & loc(n)"), "1/0");
    EXPECT_EQ(t.eval("f_close(n)"), "");
    EXPECT_EQ(t.eval("fileexist(d & \"f\") & fileexist(d & \"g\")"), "10");
}

// Records each host service it is asked for and how many event rounds ran before it.
class RecordingServices : public HostServices {
  public:
    // Keeps a reference to the front end's counter, not its value, so that rounds which run later
    // are seen by note().
    explicit RecordingServices(const int& processed) : processed_(processed) {}
    void OpenDocument(const std::string& target) override { note("open " + target); }
    void PlayWave(const std::string& file) override { note("wav " + file); }
    void OpenCdDoor() override { note("cd open"); }
    void CloseCdDoor() override { note("cd close"); }
    void DisableCtrlAltDel() override { note("cad off"); }
    void EnableCtrlAltDel() override { note("cad on"); }
    std::vector<std::string> calls;

  private:
    // Event rounds are counted from the first service call on.
    void note(const std::string& call) {
        // The list is empty on the first call alone, so the base is set once and that call is
        // noted with @0.
        if (calls.empty()) first_ = processed_;
        calls.push_back(call + " @" + std::to_string(processed_ - first_));
    }
    int first_ = 0;
    const int& processed_;
};

TEST(HostStatements, HandTheirArgumentsToTheServices) {
    testing::ScriptRun r;
    RecordingServices services(r.frontend.processed);
    // The runtime is given the address of a local object, which therefore has to live until the
    // run has ended.
    r.rt.hostServices = &services;
    r.run(
        "newvar f = \"song\";\n"
        "open \"C:\\docs\\a.txt\";\n"
        "WEB \"www.example.com\";\n"
        "wav f & \".wav\";\n"
        "open_cd;\n"
        "Close_CD;\n"
        "disable_cad;\n"
        "enable_cad;\n"
        "screenput \"on\";\n");
    EXPECT_FALSE(r.error) << r.errorMessage();
    // Keywords are accepted in either case, and "open" and "web" both arrive as a document to
    // open, the path with forward slashes. The counts show that the first three statements run no
    // event rounds between them, while the tray and key statements are two rounds apart.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"open C:/docs/a.txt @0", "open www.example.com @0",
                                        "wav song.wav @0", "cd open @1", "cd close @3",
                                        "cad off @5", "cad on @7"}));
    EXPECT_GE(r.frontend.processed, 8) << "events run after the last host statement too";
    EXPECT_EQ(r.frontend.text(), "on");
}

// Statements without an argument resume right after their ";", those with one a character later.
TEST(HostStatements, ScanningResumesWhereTheStatementEnds) {
    testing::ScriptRun r;
    RecordingServices services(r.frontend.processed);
    r.rt.hostServices = &services;
    // Statements follow each other directly after the semicolon here. Resuming one character too
    // late would cut the first letter of the next keyword, and then a letter of "abc" or one of
    // the five calls would be missing.
    r.run(
        "open_cd;screenput \"a\"; close_cd;disable_cad;enable_cad;screenput \"b\";\n"
        "wav \"w\"; screenput \"c\";\n");
    EXPECT_FALSE(r.error) << r.errorMessage();
    EXPECT_EQ(r.frontend.text(), "abc");
    EXPECT_EQ(services.calls.size(), 5u);
}

TEST(HostStatements, WithoutServicesTheyDoNothing) {
    testing::ScriptRun r;
    // No services are set, so the statements are still scanned and passed over, and the output
    // after them must appear.
    r.run("open \"x\";\nwav \"y\";\nopen_cd;\nenable_cad;\nscreenput \"on\";\n");
    EXPECT_FALSE(r.error) << r.errorMessage();
    EXPECT_EQ(r.frontend.text(), "on");
}

TEST(HostStatements, KeywordsNeedTheirBlankOrSemicolon) {
    testing::ScriptRun r;
    RecordingServices services(r.frontend.processed);
    r.rt.hostServices = &services;
    // The variable names begin with the keywords open, delete and wav. If a keyword matched
    // without the character behind it, the assignment would be run as a statement instead of
    // giving 2 + 3 = 5.
    r.run(
        "newvar opened = 1, deleted = 2, wave = 3;\nopened = deleted + wave;\nscreenput opened;\n");
    EXPECT_FALSE(r.error) << r.errorMessage();
    EXPECT_EQ(r.frontend.text(), "5");
    EXPECT_TRUE(services.calls.empty());
}

TEST(HostServices, TheHeadlessFlavourNamesTheTargetAndPlaysNothing) {
    HeadlessHostServices services;
    ::testing::internal::CaptureStderr();
    // Opening a document prints one line to standard error. The other three calls, including a
    // sound file that does not exist, must add nothing to it.
    services.OpenDocument("https://example.com/a b");
    services.PlayWave("/no/such.wav");
    services.DisableCtrlAltDel();
    services.EnableCtrlAltDel();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "open: https://example.com/a b\n");
}

TEST(HostServices, TheCdTrayWithoutADriveDoesNothing) {
    FileTestFolder folder;
    folder.write("not a drive", "x");
    // Covers no name, a missing path, an ordinary file and a folder. Each must return false for
    // both movements, without a fault.
    for (const std::string& device : {std::string(), std::string("/no/such/drive"),
                                      folder.path("not a drive"), folder.root()}) {
        EXPECT_FALSE(MoveCdTray(device, CdTray::Open)) << device;
        EXPECT_FALSE(MoveCdTray(device, CdTray::Close)) << device;
    }
    // The machine may or may not have a drive, so either answer is accepted: nothing, or a path
    // that starts with /dev/.
    const std::string found = FindCdDevice();
    EXPECT_TRUE(found.empty() || found.rfind("/dev/", 0) == 0) << found;
}

TEST(DeleteStatement, DeletesEveryMatchOrReportsTheName) {
    FileTestFolder folder;
    // The name starting with a dot is there because the pattern must match it too, unlike in a
    // shell, where "*" passes over such names.
    for (const char* name : {"a.tmp", "b.tmp", ".c.tmp", "keep.txt"})
        folder.write(name, "x");
    testing::ScriptRun r;
    r.run("delete \"" + folder.root() + "\\*.tmp\";\nscreenput \"deleted\";\n");
    EXPECT_FALSE(r.error) << r.errorMessage();
    EXPECT_EQ(r.frontend.text(), "deleted");
    EXPECT_FALSE(folder.exists("a.tmp") || folder.exists("b.tmp") || folder.exists(".c.tmp"));
    EXPECT_TRUE(folder.exists("keep.txt"));

    // The first run has removed the matches, so the same pattern now finds nothing and becomes an
    // error.
    testing::ScriptRun again;
    const std::string statement = "delete \"" + folder.root() + "/*.tmp\";";
    again.run(statement + "\nscreenput \"never\";\n");
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->kind, "Runtime Error");
    EXPECT_EQ(again.error->message, " File not found.\r\nFile: " + folder.root() + "/*.tmp");
    // The reported position is one past the statement's semicolon.
    EXPECT_EQ(again.error->character, std::to_string(statement.size() + 1));
    // The error ends the run, so the statement after it must not print.
    EXPECT_EQ(again.frontend.text(), "");
}

TEST(DeleteStatement, AFileTheRunHoldsStopsTheWholeDeletion) {
    FileTestFolder folder;
    folder.write("a.log", "a");
    testing::ScriptRun r;
    // Opening b.log for writing creates it, so the pattern matches two files, one of which is in
    // use. The other must survive as well, which means that nothing may be deleted before all
    // matches are known to be free.
    r.run("newvar n;\nn = f_open(\"" + folder.path("b.log") + "\", \"w\");\n" + "delete \"" +
          folder.root() + "/*.log\";\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, "Run-Time Error");
    EXPECT_EQ(r.error->message, "File already open");
    EXPECT_TRUE(folder.exists("a.log") && folder.exists("b.log"));
}

// The program's end closes what the script left open, whichever statement ends it.
TEST(ProgramEnd, FlushesAndClosesEveryOpenFile) {
    struct Case {
        const char* name;
        const char* ending;
    };
    // Both ways of ending a program must give the same file, and the statement after them must not
    // run.
    const Case cases[] = {{"end;", "end;\n"}, {"pak_end;", "pak_end;\n"}};
    for (const Case& c : cases) {
        FileTestFolder folder;
        testing::ScriptRun r;
        r.frontend.keysPressed = 1;
        // The 2000 lines make about 20 KB, so some of the text may already be on disk while the
        // rest is still buffered when the program ends. The script never closes the file itself.
        r.run("newvar n, i;\nn = f_open(\"" + folder.path("out") + "\", \"w\");\n" +
              "for i = 1 to 2000 step 1;\n    f_out(n, \"line \" & i);\nnext i;\n" + c.ending +
              "screenput \"never\";\n");
        ASSERT_EQ(r.exitStatus, 0) << c.name;
        std::string expected;
        for (int i = 1; i <= 2000; ++i)
            expected += "line " + std::to_string(i) + "\r\n";
        // Comparing the whole contents would show a missing tail, which is what an unflushed
        // buffer leaves.
        EXPECT_EQ(folder.read("out"), expected) << c.name;
        // Number 1, which the script's file held, is free again, so the file was closed and not
        // just flushed.
        EXPECT_EQ(r.rt.files.lowestFree(), 1) << c.name;
    }
}

}  // namespace
}  // namespace zoq
