// Output, input, window, waiting and ending statements against a recording front end and a
// scripted console: what reaches the terminal text, the variables and the console.
#include <gtest/gtest.h>

#include <chrono>

#include "flow_harness.h"
#include "interpreter/OutputStatements.h"

namespace zoq {
namespace {

using testing::ScriptRun;

// Each case gets a new run, so the length of the last output never carries over from one script to
// the next.
TEST(OutputStatements, WriteTheTerminalText) {
    struct Case {
        const char* name;
        std::string script;
        std::string text;
    };
    // Clearing the last output removes as many characters as that output had, and the length is
    // kept afterwards. "abcd" and "xy" shrink by two to "abcd", then by two again to "ab". A typed
    // line counts as the last output too: after ">" and "hello" only "hello" goes, and printing
    // the variable gives ">hello".
    const Case cases[] = {
        {"screenput and screen;", "screenput \"ab\";\nscreen;\nscreenput 1 + 2;\n", "ab\r\n3"},
        {"clearlast; takes back the last output",
         "screenput \"ab\";\nscreenout \"cde\";\nclearlast;\n", "ab"},
        {"a second clearlast; takes back as many again",
         "screenput \"abcd\";\nscreenput \"xy\";\nclearlast;\nclearlast;\n", "ab"},
        {"clear; empties the text", "screenput \"ab\";\nclear;\nscreenput \"c\";\n", "c"},
        {"clearlast; after an input takes back the line",
         "newvar a;\nscreenput \">\";\nscreenin a;\nclearlast;\nscreenput a;\n", ">hello"},
    };
    for (const Case& c : cases) {
        ScriptRun r;
        r.frontend.typedLines = {"hello"};
        EXPECT_EQ(r.run(c.script), c.text) << c.name;
        EXPECT_FALSE(r.error) << c.name << ": " << r.errorMessage();
    }
}

TEST(OutputStatements, ScreenoutTypesOneCharacterAtATime) {
    ScriptRun r;
    r.run("screenout \"abc\";\nscreenput \"de\";\n");
    // The appended pieces show the difference between the statements: one append for each
    // character of "abc", a single one for "de".
    EXPECT_EQ(r.frontend.appended, (std::vector<std::string>{"a", "b", "c", "de"}));
    // Events are served at least once for each typed character. This is a lower bound, since other
    // steps may serve events too.
    EXPECT_GE(r.frontend.processed, 3);
    EXPECT_EQ(r.rt.LastOutputLength, 2);
}

TEST(OutputStatements, TypingPauseAfterEachCharacter) {
    ScriptRun r;
    // The delay is in seconds: five characters at 0.02 take at least 100 ms. Only the lower bound
    // is checked, because a busy machine may need longer.
    r.rt.typeDelay = 0.02;
    auto start = std::chrono::steady_clock::now();
    r.run("screenout \"abcde\";\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(r.frontend.text(), "abcde");
}

// `clear` empties the text but the last output's length of 3 remains, so there is nothing left to
// take three characters from.
TEST(OutputStatements, ClearlastBeyondTheTextIsAFault) {
    ScriptRun r;
    r.run("screenout \"abc\";\nclear;\nclearlast;\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, "Run-Time Error");
    EXPECT_EQ(r.frontend.text(), "");
}

TEST(InputStatements, StoreTheLineTyped) {
    struct Case {
        const char* name;
        std::string statement;
        std::string typed;
        std::string shown;
    };
    // The mask has one star for each character, six for "secret", while the variable receives the
    // real text.
    const Case cases[] = {
        {"screenin", "screenin", "hello", "hello"},
        {"screenpass shows a mask", "screenpass", "secret", "******"},
        {"getch takes one key, not shown", "getch", "k", ""},
    };
    for (const Case& c : cases) {
        ScriptRun r;
        r.frontend.typedLines = {c.typed};
        // The "=" separates what was shown during input from what was stored.
        r.run("newvar a;\n" + c.statement + " a;\nscreenput \"=\" & a;\n");
        EXPECT_EQ(r.frontend.text(), c.shown + "=" + c.typed) << c.name;
        // Every kind of input must put the terminal back: locked, out of single-key mode and with
        // an empty buffer, or the next input would start with leftovers.
        EXPECT_TRUE(r.frontend.isLocked()) << c.name;
        EXPECT_FALSE(r.rt.SingleKeyMode) << c.name;
        EXPECT_EQ(r.rt.InputBuffer, "") << c.name;
        EXPECT_FALSE(r.error) << c.name << ": " << r.errorMessage();
    }
}

TEST(InputStatements, CancelInputEndsTheWaitWithNothing) {
    ScriptRun r;
    // The cancel comes from the event queue, so it arrives while the statement waits. The old
    // value is replaced by nothing and the flag is used up.
    r.frontend.queued.push_back([&r] { r.rt.cancelInput = true; });
    r.run("newvar a = \"old\";\nscreenin a;\nscreenput \"[\" & a & \"]\";\n");
    EXPECT_EQ(r.frontend.text(), "[]");
    EXPECT_FALSE(r.rt.cancelInput);
    EXPECT_TRUE(r.frontend.isLocked());
}

// A cancel that is set before an input starts doesn't end it. Both variables receive the typed
// line, so neither wait was cut short, in contrast to a cancel during the wait.
TEST(InputStatements, PendingCancelIsConsumedByTheNextInput) {
    ScriptRun r;
    r.frontend.typedLines = {"typed"};
    r.run("newvar a, b;\ncancel_input;\nscreenin a;\nscreenin b;\nscreenput a & \"|\" & b;\n");
    EXPECT_FALSE(r.stuck);
    EXPECT_EQ(r.frontend.text(), "typed|typed");
}

TEST(InputStatements, ConsoleReadsWholeLines) {
    ScriptRun r;
    // The 300 characters show that a long line is stored uncut. In console mode even `getch` takes
    // a line of its own.
    r.console.lines = {"first", std::string(300, 'x'), "k"};
    r.run(
        "newvar a, b, c;\nscreenin a;\nscreenpass b;\ngetch c;\n"
        "screenput a & \"|\" & b & \"|\" & c;\n",
        true);
    EXPECT_FALSE(r.error) << r.errorMessage();
    const std::string expected = "first|" + std::string(300, 'x') + "|k";
    // Only the beginning is compared, because the end of a console run may write more.
    EXPECT_EQ(r.console.written.substr(0, expected.size()), expected);
    EXPECT_EQ(r.frontend.text(), "");
}

TEST(WindowStatements, ChangeTheWindowOnly) {
    ScriptRun r;
    r.run("title \"My \" & \"App\";\nhide_controls;\nhide;\n");
    // The title outlives the script: it stands inside the caption that the finished program shows.
    EXPECT_EQ(r.frontend.captionLabel(), "Finished - [My App]");
    EXPECT_EQ(r.rt.applicationTitle, "My App");
    EXPECT_FALSE(r.frontend.controlsVisible());
    EXPECT_FALSE(r.frontend.windowVisible());
    ScriptRun shown;
    shown.run("hide;\nshow;\nhide_controls;\nshow_controls;\n");
    EXPECT_TRUE(shown.frontend.windowVisible());
    EXPECT_TRUE(shown.frontend.controlsVisible());
}

TEST(WindowStatements, DoNothingInConsoleMode) {
    ScriptRun r;
    // One line for the read at the end of a console run, so that the program can end with status
    // 0.
    r.console.lines = {""};
    r.run(
        "screenput \"ab\";\nscreen;\nscreenout \"c\";\nclear;\nclearlast;\nhide_controls;\n"
        "title \"T\";\n",
        true);
    // Neither `clear` nor `clearlast` can take back what the console has written: "ab", a line end
    // and "c" are still there, five characters in all.
    EXPECT_EQ(r.console.written.substr(0, 5), "ab\r\nc");
    EXPECT_EQ(r.console.title, "T");
    EXPECT_EQ(r.rt.applicationTitle, "T");
    EXPECT_EQ(r.frontend.captionLabel(), "Zoq Application");
    EXPECT_TRUE(r.frontend.controlsVisible());
    EXPECT_EQ(r.exitStatus, 0);
}

// Without a second argument the box takes the application's title as it is at that moment, so the
// first and the third box differ after `title`. A title given to one box doesn't affect later
// ones.
TEST(BoxStatement, TitlesAndArguments) {
    ScriptRun r;
    r.run("box \"a\" & 1;\nbox \"b\", \"Mine\";\ntitle \"App\";\nbox \"c\";\n");
    ASSERT_EQ(r.frontend.boxes.size(), 3u);
    EXPECT_EQ(r.frontend.boxes[0].text, "a1");
    EXPECT_EQ(r.frontend.boxes[0].title, "Zoq Application");
    EXPECT_EQ(r.frontend.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(r.frontend.boxes[1].title, "Mine");
    EXPECT_EQ(r.frontend.boxes[2].title, "App");
}

TEST(BoxStatement, WrongArguments) {
    ScriptRun three;
    // The statement is 18 characters long with its semicolon, and the reported position lies one
    // further on.
    three.run("box \"a\", \"b\", \"c\";\n");
    ASSERT_TRUE(three.error);
    EXPECT_EQ(three.error->kind, "Syntax Error");
    EXPECT_EQ(three.error->message, "Wrong number of arguments for box()");
    EXPECT_EQ(three.error->character, "19");  // just after the ";"
    EXPECT_TRUE(three.frontend.boxes.empty());
    ScriptRun none;
    // A missing argument fails while it is being fetched, so it is a run-time error and not the
    // syntax error for a wrong count.
    none.run("box ;\n");
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->kind, "Run-Time Error");
}

TEST(Pause, WaitsWhileServingEvents) {
    ScriptRun r;
    auto start = std::chrono::steady_clock::now();
    r.run("pause 0.2;\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // At least one wait and one round of events show that the pause idles and still serves the
    // window.
    EXPECT_GE(r.frontend.waits, 1);
    EXPECT_GE(r.frontend.processed, 1);
}

TEST(Pause, ReturnsAtOnceForNothingToWaitFor) {
    // Zero, a negative number, text that is no number and empty text all mean no pause, and none
    // is an error. The wait count of 0 proves it without relying on the clock.
    for (const char* seconds : {"0", "-1", "\"abc\"", "\"\""}) {
        ScriptRun r;
        auto start = std::chrono::steady_clock::now();
        r.run(std::string("pause ") + seconds + ";\n");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50))
            << seconds;
        EXPECT_EQ(r.frontend.waits, 0) << seconds;
        EXPECT_FALSE(r.error) << seconds;
    }
}

TEST(ProgramStatements, PakWaitsForAKey) {
    ScriptRun r;
    // The key is ready beforehand, and the count back at 0 shows that `pak` used it up.
    r.frontend.keysPressed = 1;
    r.run("pak;\nscreenput \"|\";\n");
    EXPECT_EQ(r.frontend.text(), "\r\nPress Any Key to Continue . . .|");
    EXPECT_FALSE(r.rt.WaitingForKey);
    EXPECT_EQ(r.frontend.keysPressed, 0);
}

TEST(ProgramStatements, PakInConsoleModeWaitsForEnter) {
    ScriptRun r;
    // One line answers `pak`, the other the read at the end of the console run. An empty list
    // afterwards proves that both were read.
    r.console.lines = {"", ""};
    r.run("pak;\nscreenput \"|\";\n", true);
    // The prompt with its leading line end is 33 characters, so the 34th is the "|" written after
    // it.
    EXPECT_EQ(r.console.written.substr(0, 34), "\r\nPress Any Key to Continue . . .|");
    EXPECT_TRUE(r.console.lines.empty());
}

// The statement under test sits two bodies deep. "never" shows whether the rest of its own body
// ran and "after" whether its caller went on.
const char* const kEnding =
    "function ~main() {\nscreenput \"~\";\n}\n"
    "function inner() {\nSTATEMENT\nscreenput \"never\";\n}\n"
    "function main() {\ninner();\nscreenput \"after\";\n}\n";

std::string ending(const std::string& statement) {
    std::string script = kEnding;
    // The 9 is the length of the placeholder, which occurs once in the script.
    script.replace(script.find("STATEMENT"), 9, statement);
    return script;
}

TEST(ProgramStatements, Endings) {
    struct Case {
        const char* name;
        std::string statement;
        std::string text;
        std::optional<int> status;
        std::string caption;
    };
    // A plain statement runs through everything: "i", "never", "after" and "~". An empty status
    // means the program didn't end itself, and only then does the caption say that it has
    // finished.
    const Case cases[] = {
        // finish; stops every body; ~main then stops before its first statement too.
        {"finish;", "finish;", "", std::nullopt, "Finished - [Zoq Application]"},
        {"end; runs ~main and ends", "end;", "~", 0, "Zoq Application"},
        {"pak_end; ends without ~main", "pak_end;", "\r\nPress Any Key to Continue . . .", 0,
         "Zoq Application"},
        {"running through", "screenput \"i\";", "ineverafter~", std::nullopt,
         "Finished - [Zoq Application]"},
    };
    for (const Case& c : cases) {
        ScriptRun r;
        // Needed by `pak_end`, which waits for a key; the other endings don't depend on it.
        r.frontend.keysPressed = 1;
        r.run(ending(c.statement));
        EXPECT_EQ(r.frontend.text(), c.text) << c.name;
        EXPECT_EQ(r.exitStatus, c.status) << c.name;
        EXPECT_EQ(r.frontend.captionLabel(), c.caption) << c.name;
        EXPECT_FALSE(r.error) << c.name << ": " << r.errorMessage();
    }
}

// Closing while `~main` runs ends at once, so end; inside it runs it only once, whether the close
// came from end; in `main` or from the end of `main`.
TEST(ProgramStatements, EndInsideMainsEndEndsAtOnce) {
    const std::pair<std::string, std::string> cases[] = {{"end;", "~"}, {"screen;", "\r\n~"}};
    // Inside the loop `ending` is the statement from the pair and hides the function of that name.
    for (const auto& [ending, text] : cases) {
        ScriptRun r;
        r.run(
            "function ~main() {\nscreenput \"~\";\nend;\nscreenput \"never\";\n}\n"
            "function main() {\n" +
            ending + "\n}\n");
        EXPECT_EQ(r.frontend.text(), text) << ending;
        EXPECT_EQ(r.exitStatus, 0) << ending;
    }
}

TEST(ProgramStatements, CloseProgramRunsMainsEnd) {
    ScriptRun r;
    r.run("function ~main() {\nscreenput \"bye\";\n}\nfunction main() {\n}\n");
    // The run has already called `~main` once and written "bye", so the text and the status are
    // cleared to make sure that what follows comes from CloseProgram.
    r.frontend.setText(std::string());
    r.exitStatus.reset();
    try {
        // The harness ends a program by throwing ProgramEnded. If the call returned normally, the
        // status would stay empty and the last check would fail.
        CloseProgram(r.rt);
    } catch (const testing::ProgramEnded& ended) {
        r.exitStatus = ended.status;
    }
    EXPECT_EQ(r.frontend.text(), "bye");
    EXPECT_EQ(r.exitStatus, 0);
}

}  // namespace
}  // namespace zoq
