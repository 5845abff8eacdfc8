// Running out of memory is a reported error: a text or an array that grows without end stops at
// the memory limit, or at an address-space limit, with "Out of memory" from the statement or
// expression that grew, through the script's handler or the error dialog.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "CoreFixture.h"
#include "host/MemoryLimit.h"
#include "startup/LargeStack.h"
#include "startup/SanitizerBuild.h"
#include "startup/Startup.h"

namespace zoq {
namespace {

using test::CoreFixture;
using test::DialogShown;

const std::string kGrowingText =
    "newvar s = \"0123456789\";\r\ndo while 1;\r\ns = s & s;\r\nloop\r\n";
const std::string kGrowingArray =
    "newvar a[3];\r\na[2] = \"0123456789\";\r\ndo while 1;\r\na[2] = a[2] & a[2];\r\nloop\r\n";
// Writing one element of an array whose elements another array shares copies them first; the
// second round writes through what the first one kept of the statement.
const std::string kSharedArray =
    "newvar a[20000], b[0], i, t = \"0123456789\";\r\nfor i = 1 to 8;\r\nt = t & t;\r\nnext "
    "i;\r\nfor i = 0 to 20000;\r\na[i] = t;\r\nnext i;\r\nfor i = 1 to 2;\r\na[0] = 1 + "
    "1;\r\nb = a;\r\nnext i;\r\n";
// A map holds its keys and values in memory of the process, which the limit counts.
const std::string kGrowingMap =
    "newvar i = 0, v = string(1000, \"x\");\r\ndo while 1;\r\nmap_set(\"m\", i, v);\r\ni++;\r\n"
    "loop\r\n";
const std::string kHandled =
    "function error(type, text, proc, char)\r\n{\r\nscreenput \"handled: \" & type & \": \" & "
    "left(text, 13);\r\nend;\r\n}\r\nfunction main()\r\n{\r\nnewvar s = \"0123456789\";\r\ndo "
    "while 1;\r\ns = s & s;\r\nloop\r\n}\r\n";

struct Outcome {
    std::string report;  // kind and message of the dialog, or empty
    std::string text;    // the terminal text
};

Outcome run(const std::string& script) {
    Outcome outcome;
    runOnLargeStack([&] {
        CoreFixture f;
        f.rt.Running = false;
        f.rt.FullScript = script;
        try {
            RunStartup(f.rt, StartupOptions());
        } catch (const DialogShown& shown) {
            outcome.report = shown.content.kind + ": " + shown.content.message;
        } catch (const test::ProgramEnded&) {
        }
        outcome.text = f.frontend.text();
        return 0;
    });
    return outcome;
}

class LimitedMemory : public ::testing::Test {
  protected:
    void SetUp() override { SetMemoryLimit(MemoryInUse() + (size_t{64} << 20)); }
    void TearDown() override { SetMemoryLimit(0); }
};

TEST_F(LimitedMemory, GrowthEndsInAReportedOutOfMemory) {
    const struct {
        std::string script;
        std::string reportStart;
        std::string text;
    } cases[] = {
        {kGrowingText, "RPN Error: Out of memory\r\nExpression: s = s & s", ""},
        {kGrowingArray, "RPN Error: Out of memory\r\nExpression: a[2] = a[2] & a[2]", ""},
        {kSharedArray, "RPN Error: Out of memory\r\nExpression: a[0] = 1 + 1", ""},
        {kHandled, "", "handled: RPN Error: Out of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome outcome = run(c.script);
        EXPECT_EQ(outcome.report.substr(0, c.reportStart.size()), c.reportStart);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_LT(MemoryInUse(), MemoryLimit()) << "the grown values were not freed";
    }
}

// The growth stops in the call or in a statement around it, whichever takes the last bytes.
TEST_F(LimitedMemory, AGrowingMapEndsInAReportedOutOfMemory) {
    const Outcome outcome = run(kGrowingMap);
    EXPECT_NE(outcome.report.find(": Out of memory"), std::string::npos) << outcome.report;
    EXPECT_LT(MemoryInUse(), MemoryLimit()) << "the map was not freed with its run";
}

TEST(MemoryLimit, SizesAndTheDefault) {
    const struct {
        std::string text;
        std::optional<size_t> bytes;
    } cases[] = {
        {"65536", 65536},
        {"100K", size_t{100} << 10},
        {"512m", size_t{512} << 20},
        {"2G", size_t{2} << 30},
        {"", std::nullopt},
        {"M", std::nullopt},
        {"12T", std::nullopt},
        {"-5M", std::nullopt},
        {"1.5G", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"17179869184G", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseMemorySize(c.text), c.bytes) << c.text;
    const size_t physical =
        static_cast<size_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_NEAR(static_cast<double>(DefaultMemoryLimit()), static_cast<double>(physical) / 4.0,
                4096.0 * 4);
}

// Under an address-space limit the system refuses the growth itself; the host reports it and
// never aborts. The run happens in a child with the lowered limit, which reports by its status.
TEST(MemoryLimit, AnAddressSpaceLimitEndsInAReportNotAnAbort) {
#ifdef ZOQ_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit allows";
#endif
    for (const std::string& script : {kGrowingText, kGrowingArray}) {
        SCOPED_TRACE(script);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit limit {};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = size_t{1536} << 20;  // the large stack is reserved, not used
            setrlimit(RLIMIT_AS, &limit);
            const Outcome outcome = run(script);
            if (outcome.report.find("Out of memory") != std::string::npos) _exit(42);
            std::fprintf(stderr, "report: %s\n", outcome.report.c_str());
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 42);
    }
}

}  // namespace
}  // namespace zoq
