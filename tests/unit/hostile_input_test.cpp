// Hostile input against the real `zoq run`: the inputs are made by the test, the run is a child
// process, and each case checks that it ends with a clear outcome (an exit status, never a
// signal), the output or report it must give, and, where the input is large, the memory the host
// held against the input's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "startup/SanitizerBuild.h"

namespace zoq {
namespace {

#ifdef ZOQ_ASAN
// The sanitizer build runs the same cases, smaller, and keeps no memory figures (its shadow
// memory is no measure of the host's own).
constexpr size_t kScale = 8;
constexpr bool kMeasureMemory = false;
// Its frames are larger: the script's stack holds fewer levels, still far past 32 767.
constexpr size_t kRecursionDepth = 40000;
#else
constexpr size_t kScale = 1;
constexpr bool kMeasureMemory = true;
constexpr size_t kRecursionDepth = 200000;
#endif

constexpr size_t kMegabyte = 1000 * 1000;

struct ZoqRun {
    int status = -1;  // exit status, -1 when a signal ended the run
    int signal = 0;
    std::string out;
    std::string err;
    long maxRssKb = 0;
};

class TempFile {
  public:
    explicit TempFile(const std::string& bytes = std::string()) {
        char name[] = "/tmp/zoq-hostile-XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path_ = name;
        if (!bytes.empty()) std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

  private:
    std::string path_;
};

// Runs a program with the arguments and one more environment variable (NAME=VALUE, or empty),
// stdin from a file, stdout and stderr into files.
ZoqRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& stdinPath = "/dev/null", const std::string& variable = "") {
    TempFile out;
    TempFile err;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(stdinPath.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(open(out.path().c_str(), O_WRONLY | O_TRUNC), 1);
        dup2(open(err.path().c_str(), O_WRONLY | O_TRUNC), 2);
        setenv("ZOQ_TYPE_DELAY", "0", 1);
        setenv("ZOQ_FRONTEND", "headless", 1);
        if (!variable.empty()) putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv;
        std::string path = program;
        argv.push_back(path.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ZoqRun run;
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.maxRssKb = usage.ru_maxrss;
    run.out = out.read();
    run.err = err.read();
    return run;
}

ZoqRun runZoq(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null") {
    return runProgram(ZOQ_TEST_TOOL, args, stdinPath);
}

long baselineRssKb() {
    static const long baseline = [] {
        TempFile script("screenput 1;");
        return runZoq({"run", "--headless", "--raw", script.path()}).maxRssKb;
    }();
    return baseline;
}

void expectMemoryWithin(const ZoqRun& run, size_t inputBytes, double times) {
    if (!kMeasureMemory) return;
    const double extraKb = static_cast<double>(run.maxRssKb - baselineRssKb());
    EXPECT_LE(extraKb, times * static_cast<double>(inputBytes) / 1024.0)
        << "held " << run.maxRssKb << " KB for " << inputBytes << " bytes of input";
}

std::string tail(const std::string& text, size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// One line of a hundred megabytes on stdin, read by the headless and the console front end.
TEST(HostileInput, OneHugeLineOnStdin) {
    const size_t size = 100 * kMegabyte / kScale;
    TempFile input(std::string(size, 'a') + "\n");
    TempFile script("newvar x = \"\";\r\nscreenin x;\r\nscreenput \" len \" & len(x);\r\n");
    for (const std::string frontend : {"--headless", "--console"}) {
        SCOPED_TRACE(frontend);
        const ZoqRun run = runZoq({"run", frontend, "--raw", script.path()}, input.path());
        ASSERT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(" len " + std::to_string(size)), std::string::npos)
            << tail(run.out, 80);
        expectMemoryWithin(run, size, 3.0);
    }
}

// Fifty megabytes of plain statements.
TEST(HostileInput, AHugeScriptOfPlainStatements) {
    const std::string statement = "a = a + 1;\r\n";
    const size_t count = 50 * kMegabyte / kScale / statement.size();
    std::string text = "newvar a = 0;\r\n";
    text.reserve(count * statement.size() + 64);
    for (size_t i = 0; i < count; ++i)
        text += statement;
    text += "screenput a;\r\n";
    TempFile script(text);
    // With the interpreter's caches on, as a user runs it: a body this large runs uncached.
    const ZoqRun run =
        runProgram(ZOQ_TEST_TOOL, {"run", "--headless", "--raw", script.path()}, "/dev/null");
    ASSERT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::to_string(count));
    expectMemoryWithin(run, text.size(), 3.0);
}

// Inputs that the language's own limits or plain errors must end, as reports with status 1 or a
// normal end, never a signal.
TEST(HostileInput, DeepAndLargeScriptsEndInTheirReports) {
    const size_t literal = 10 * kMegabyte / kScale;
    std::mt19937 random(1222);
    std::string randomBytes(64 * 1024, '\0');
    for (char& c : randomBytes)
        c = static_cast<char>(random() & 0xFF);
    const struct {
        std::string name;
        std::string script;
        int status;
        std::string report;  // the start of stderr's second line on, or the end of stdout
    } cases[] = {
        {"nested parentheses",
         "newvar x = 0;\r\nx = " + std::string(100000, '(') + "1" + std::string(100000, ')') +
             ";\r\nscreenput x;",
         0, "1"},
        {"recursion",
         "function f(n)\r\n{\r\nf = f(n + 1);\r\n}\r\nfunction main()\r\n{\r\n"
         "screenput f(1);\r\n}\r\n",
         1, "RPN Error\nOverflow"},
        {"a 10 MB literal",
         "newvar s = 0;\r\ns = \"" + std::string(literal, 'q') +
             "\";\r\nscreenput \"len \" & len(s);",
         0, "len " + std::to_string(literal)},
        {"a 10 MB literal declared",
         "newvar s = \"" + std::string(literal, 'q') + "\";\r\nscreenput \"len \" & len(s);", 0,
         "len " + std::to_string(literal)},
        {"NUL bytes", std::string("screenput 1;\0\0\0;\r\nscreenput 2;", 30), 0, "12"},
        {"0xFF bytes", std::string(1000, '\xff') + "\r\nscreenput \"after\";", 0, "after"},
        {"random bytes", randomBytes, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile script(c.script);
        const ZoqRun run = runZoq({"run", "--headless", "--raw", script.path()});
        ASSERT_EQ(run.signal, 0) << run.err;
        if (c.status < 0) {
            EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
            continue;
        }
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 1) {
            EXPECT_EQ(run.err.substr(0, 10 + c.report.size()), "Zoq Error\n" + c.report) << run.err;
        } else {
            EXPECT_EQ(tail(run.out, c.report.size()), c.report);
        }
    }
}

// A script of ten thousand functions, each call of one costing the same: f_k(a, b) is a + b + k,
// and main adds f_functions(i, 1) and f1(i, 2) for i from 1 to 10.
std::string manyFunctions(int functions) {
    std::string script;
    for (int k = 1; k <= functions; ++k) {
        const std::string name = "f" + std::to_string(k);
        script += "function " + name + "(a, b)\r\n{\r\nnewvar c;\r\nc = a + b + " +
                  std::to_string(k) + ";\r\n' " + std::string(130, '-') + "\r\n" + name +
                  " = c;\r\n}\r\n";
    }
    return script + "function main()\r\n{\r\nnewvar i, s = 0;\r\nfor i = 1 to 10;\r\ns = s + f" +
           std::to_string(functions) + "(i, 1) + f1(i, 2);\r\nnext i;\r\nscreenput s;\r\n}\r\n";
}

// A function of two parameters and two locals that calls itself until its first one passes depth.
std::string recursion(size_t depth) {
    return "function f(a, b)\r\n{\r\nnewvar c, d;\r\nc = a + 1;\r\nd = b;\r\nif c <= " +
           std::to_string(depth) +
           " then\r\nf = f(c, d) + 1;\r\nelse\r\nf = 0;\r\nendif\r\n}\r\n"
           "function main()\r\n{\r\nscreenput f(1, 2);\r\n}\r\n";
}

// The sizes real programs reach, each far past what a 16-bit position, count, bound or depth
// holds: each runs to its result, and memory alone bounds an array.
TEST(HostileInput, SizesRealProgramsReachRun) {
    const std::string script = manyFunctions(10000);
    ASSERT_GT(script.size(), 2 * kMegabyte);
    const size_t depth = kRecursionDepth;
    const struct {
        std::string name;
        std::string script;
        std::vector<std::string> options;
        int status;
        std::string report;  // the start of stderr's second line on, or the whole of stdout
    } cases[] = {
        {"a 2 MB script of 10 000 functions", script, {}, 0, "100150"},
        {"a name declared again after 10 000 functions",
         script + "function F9999()\r\n{\r\n}\r\n",
         {},
         1,
         "Link Error\nFunction declaration error!  Ambiguous name detected."},
        {"a 1 000 000-element array written and summed",
         "newvar a[999999], i, s = 0;\r\nfor i = 0 to 999999;\r\na[i] = i;\r\nnext i;\r\n"
         "for i = 0 to ubound(a);\r\ns = s + a[i];\r\nnext i;\r\nscreenput s;\r\n",
         {},
         0,
         "499999500000"},
        {"an array beyond the memory limit",
         "newvar a[100000000];\r\nscreenput 1;\r\n",
         {"--max-memory", "256M"},
         1,
         "Run-Time Error\nOut of memory"},
        {"split and dsplit of a 10 MB text",
         "newvar s = \"abcdefghi,\", a[], b[];\r\ndo while len(s) < 10000000;\r\ns = s & s;\r\n"
         "loop\r\na = split(s, \",\");\r\nb = dsplit(s, \",\");\r\nscreenput len(s) & \" \" & "
         "ubound(a) & \" \" & ubound(b) & \" \" & a[1048575] & b[1048574];\r\n",
         {},
         0,
         "10485760 1048576 1048575 abcdefghiabcdefghi"},
        {"a for from 40 000 with a step of 40 000",
         "newvar i;\r\nfor i = 40000 to 200000 step 40000;\r\nscreenput i & \" \";\r\nnext i;\r\n",
         {},
         0,
         "40000 80000 120000 160000 200000 "},
        {"a recursion " + std::to_string(depth) + " deep",
         recursion(depth),
         {},
         0,
         std::to_string(depth - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.script);
        std::vector<std::string> args = {"run", "--headless", "--raw"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file.path());
        const ZoqRun run = runZoq(args);
        ASSERT_EQ(run.signal, 0) << run.err;
        EXPECT_EQ(run.status, c.status) << run.err.substr(0, 300);
        if (c.status == 1) {
            EXPECT_EQ(run.err.substr(0, 10 + c.report.size()), "Zoq Error\n" + c.report) << run.err;
        } else {
            EXPECT_EQ(run.out, c.report);
        }
    }
    // `zoq check` finds nothing wrong in the long script either.
    TempFile file(script);
    const ZoqRun check = runZoq({"check", file.path()});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out + check.err, "");
}

// Truncated and corrupted copies of a real application, read as the developer image: each ends
// with the fallback, the script, an invalid-type message or a fatal link error, never a signal.
TEST(HostileInput, CorruptAndTruncatedImages) {
    TempFile script("screenput \"hi\";");
    TempFile app;
    ASSERT_EQ(runZoq({"build", script.path(), "-o", app.path()}).status, 0);
    chmod(app.path().c_str(), 0755);
    const std::string bytes = app.read();
    ASSERT_GT(bytes.size(), 1000u);
    std::vector<std::string> images;
    for (const size_t size :
         {size_t{0}, size_t{10}, size_t{63}, size_t{64}, size_t{1000}, bytes.size() / 2,
          bytes.size() - 40, bytes.size() - 20, bytes.size() - 3})
        images.push_back(bytes.substr(0, size));
    std::mt19937 random(404);
    for (int i = 0; i < 24; ++i) {
        std::string corrupt = bytes;
        // Bytes of the ELF header, of its tables' neighbourhood and of the appended header.
        const size_t at = i % 3 == 0   ? random() % 64
                          : i % 3 == 1 ? random() % 4096
                                       : bytes.size() - 1 - random() % 60;
        corrupt[at] = static_cast<char>(random() & 0xFF);
        images.push_back(corrupt);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i) + " of " + std::to_string(images[i].size()));
        TempFile image(images[i]);
        const ZoqRun run =
            runProgram(app.path(), {"debug"}, "/dev/null", "ZOQ_DEV_IMAGE=" + image.path());
        ASSERT_EQ(run.signal, 0) << run.err;
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
        if (run.status == 1) {
            const bool reported = run.err.rfind("Zoq Error", 0) == 0 ||
                                  run.err.rfind("box: Invalid App Type", 0) == 0;
            EXPECT_TRUE(reported) << run.err;
        }
    }
}

}  // namespace
}  // namespace zoq
