/*
 * Runs the checker over small scripts and compares its findings, as the text a user reads, with
 * the exact lines expected. Most tests go through checkOutput, which normalizes the line ends,
 * checks the script and formats the findings; the tests of bare line ends and of random text call
 * CheckScript directly, so that their input stays as it is. Tables of mistakes stand beside
 * correct scripts that must give no report. The remaining tests cover what linking computes, very
 * deep nesting, and the way a position becomes a line and a column.
 */
#include "checker/Checker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "startup/ScriptFile.h"

namespace zoq {
namespace {

// The lines `zoq check s.zoq` prints for a script written with LF line ends.
std::string checkOutput(const std::string& written) {
    // A position counts the characters of the normalized text, so the same string has to go to
    // CheckScript and to FormatFinding. Each LF becomes CR LF here, and formatting against the
    // text as written would move a place by one character for every line end before it.
    const std::string script = NormalizeScript(written);
    // The findings are joined in the order in which the checker returns them. Nothing is sorted
    // here, so the expected texts fix that order too. A script without findings gives the empty
    // string.
    std::string out;
    for (const Finding& finding : CheckScript(script))
        out += FormatFinding("s.zoq", script, finding) + "\n";
    return out;
}

// One script with the report it must give, used by the table of mistakes and by the cases of bare
// line ends.
struct Case {
    // Serves only to label a failed comparison, so that the case can be told from the others in
    // the table.
    const char* name;
    // Written with LF in the table of mistakes, where checkOutput normalizes it. In
    // FollowsCommentsToTheirCrLf it holds its exact line ends, since a comment stops at CR LF and
    // not at a bare LF.
    const char* script;
    // The whole report, each line with its own line end. The texts are compared in full, so a
    // finding too many fails a case just as a missing one does, and an empty string demands that
    // the checker says nothing.
    const char* expected;
};

// The mistakes a newcomer makes, each with the exact lines the checker prints.
TEST(Checker, ReportsEachMistakeWithItsPlace) {
    const Case cases[] = {
        {"missing semicolon",
         "function main()\n{\n    newvar x = 1;\n    screenout x\n    screenout \"b\";\n}\n",
         "s.zoq:4:16: error: Expected ';' at the end of the line\n"},
        {"an expression over two lines",
         "function main()\n{\n    screenout \"a\" &\n        \"b\" \"c\";\n}\n",
         "s.zoq:3:5: error: Invalid expression: missing operator (expression: \"a\" & \"b\" "
         "\"c\")\n"},
        {"missing semicolon before an expression",
         "function main()\n{\n    newvar x, y;\n    x = 1\n    y = 2;\n}\n",
         "s.zoq:4:10: error: Expected ';' at the end of the line\n"},
        {"missing semicolon at the end", "function main()\n{\n    screenout 1\n}\n",
         "s.zoq:3:5: error: Expected ';'\n"},
        {"missing then",
         "function main()\n{\n    newvar x;\n    if x == 1\n        screenout x;\n    endif\n}\n",
         "s.zoq:4:5: error: Expected 'then'\n"},
        {"missing to", "function main()\n{\n    newvar i;\n    for i = 1;\n    next i;\n}\n",
         "s.zoq:4:5: error: Expected 'to'\n"},
        {"missing endswitch",
         "function main()\n{\n    newvar x = 1;\n    switch x;\n        case 1:\n"
         "            screenout x;\n}\n",
         "s.zoq:4:5: error: Expected 'endswitch;'\n"},
        {"next without for", "function main()\n{\n    newvar i;\n    next i;\n}\n",
         "s.zoq:4:5: error: Next without For\n"},
        {"a bracket too many", "function main()\n{\n    newvar x;\n    x = (1 + 2));\n}\n",
         "s.zoq:4:5: error: Subscript out of range: a ')' without its '(' (expression: x = (1 + "
         "2)))\n"},
        {"a parenthesis never closed", "function main()\n{\n    screenput len(\"abc\";\n}\n",
         "s.zoq:3:15: warning: the '(' of len( is never closed: write the ')' where it "
         "belongs\n"},
        {"a parenthesis never closed in a failing expression",
         "function main()\n{\n    screenput (1 + 2;\n    screenput max(1, len(\"a\";\n}\n",
         "s.zoq:3:5: warning: a '(' is never closed: write the ')' where it belongs\n"
         "s.zoq:4:5: error: Invalid expression: too many tokens (the '(' of max( is never closed) "
         "(expression: max(1, len(\"a\")\n"},
        {"a bracket never closed", "function main()\n{\n    newvar a[3];\n    a[1 = 5;\n}\n",
         "s.zoq:4:5: error: Left side of the equation must be valid identifier (the '[' of a[ is "
         "never closed)\n"},
        {"an assignment where a comparison was meant",
         "function main()\n{\n    newvar same, a = 1, b = 1;\n    same = a = b;\n"
         "    screenput (\"0\" = \",\");\n    same = (a == b);\n}\n",
         "s.zoq:4:5: error: Left side of the equation must be valid identifier (= assigns outside "
         "a "
         "condition: compare with ==)\n"
         "s.zoq:5:5: error: Left side of the equation must be valid identifier (= assigns outside "
         "a "
         "condition: compare with ==)\n"},
        {"an assignment to a call", "function main()\n{\n    len(\"a\") = 5;\n}\n",
         "s.zoq:3:5: error: Left side of the equation must be valid identifier\n"},
        {"a comparison with a text that is no number",
         "function main()\n{\n    newvar line, a[1];\n    if line == \"/quit\" then\n    endif\n"
         "    if a[0] <> \"\" && 0 = \"12abc\" then\n    endif\n"
         "    screenput line != \",\";\n"
         "    if \"t\" & line == \"t/quit\" || len(line) == 0 || \"abc\" = \"ABC\" then\n"
         "    endif\n"
         "    screenput (right(line, 1) == chr(13)) & (line == chr(48));\n}\n",
         "s.zoq:4:5: warning: == compares numbers when either side reads as one: \"/quit\" then "
         "counts as 0 (\"0\" == \"/quit\" is 1); compare texts as texts with \"t\" & x == "
         "\"t/quit\"\n"
         "s.zoq:6:5: warning: <> compares numbers when either side reads as one: \"\" then counts "
         "as 0 (\"0\" == \"\" is 1); test for the empty text with len(x) > 0\n"
         "s.zoq:6:5: warning: = compares numbers when either side reads as one: \"12abc\" then "
         "counts as 12 (\"12\" == \"12abc\" is 1); compare texts as texts with \"t\" & x = "
         "\"t12abc\"\n"
         "s.zoq:8:5: warning: != compares numbers when either side reads as one: \",\" then "
         "counts as 0 (\"0\" == \",\" is 1); compare texts as texts with \"t\" & x != \"t,\"\n"
         "s.zoq:11:5: warning: == compares numbers when either side reads as one: chr(13) then "
         "counts as 0 (\"0\" == chr(13) is 1); compare texts as texts with \"t\" & x == \"t\" & "
         "chr(13)\n"},
        {"else if for elseif",
         "function main()\n{\n    newvar x = 2;\n    if x == 1 then\n        screenout x;\n"
         "    else if x == 2 then\n        screenout x;\n    endif\n}\n",
         "s.zoq:6:5: error: Expected 'endif': Not found or preceded by unclosed if statement. "
         "(write elseif: 'else if' opens an if of its own, which needs an endif of its own)\n"},
        {"a function named like a built-in",
         "function trim(t)\n{\n    return t;\n}\nfunction main()\n{\n    screenout trim(\" x "
         "\");\n}\n",
         "s.zoq:1:1: warning: function trim has the name of the built-in trim(): a call trim(...) "
         "runs the built-in, never this function (rename it)\n"},
        {"labels and exits outside their blocks",
         "function main()\n{\n    case 1:\n    default:\n    else\n    continue;\n}\n",
         "s.zoq:3:5: warning: case outside a switch\n"
         "s.zoq:4:5: warning: default: outside a switch\n"
         "s.zoq:5:5: warning: else without if\n"
         "s.zoq:5:5: error: Expected 'endif': Not found or preceded by unclosed if statement.\n"
         "s.zoq:6:5: warning: continue; outside a do loop\n"
         "s.zoq:6:5: error: Expected 'do' before 'loop' or 'continue'\n"},
        {"missing endif",
         "function main()\n{\n    newvar x = 1;\n    if x == 1 then\n        screenout x;\n}\n",
         "s.zoq:4:5: error: Expected 'endif': Not found or preceded by unclosed if statement.\n"},
        {"missing loop",
         "function main()\n{\n    newvar x = 1;\n    do while x < 3;\n        x++;\n}\n",
         "s.zoq:4:5: error: Expected 'loop'.\n"},
        {"loop in capitals",
         "function main()\n{\n    newvar x = 1;\n    do while x < 3;\n        x++;\n    LOOP\n}\n",
         "s.zoq:4:5: error: Expected 'loop' (the end of a block is found only in lower case: "
         "loop)\n"},
        {"missing next",
         "function main()\n{\n    newvar i;\n    for i = 1 to 3;\n        screenout i;\n}\n",
         "s.zoq:4:5: error: Expected 'next'.\n"},
        {"next of another loop",
         "function main()\n{\n    newvar i, j;\n    for i = 1 to 3;\n    for j = 1 to 2;\n"
         "    next i;\n    next j;\n}\n",
         "s.zoq:6:5: error: Invalid next reference. (j <-> i)\n"},
        {"function that exists nowhere", "function main()\n{\n    screenout nothere(1);\n}\n",
         "s.zoq:3:15: error: Function undefined: nothere\n"},
        {"wrong argument count",
         "function f(a, b)\n{\n    return a + b;\n}\nfunction main()\n{\n    screenout f(1);\n}\n",
         "s.zoq:7:15: error: Wrong number of arguments for f().\n"},
        {"built-in calls",
         "function main()\n{\n    newvar s = \"abc\";\n    screenout len(s, 2) & mid(s);\n"
         "    screenout Len(s) & mid(s, 1, 1) & len(mid(s, 2));\n}\n",
         "s.zoq:4:15: error: Wrong number of arguments for len().\n"
         "s.zoq:4:27: error: Wrong number of arguments for mid().\n"
         "s.zoq:5:15: error: Function undefined: Len (built-in names are written in lower case: "
         "len)\n"},
        {"library calls",
         "function main()\n{\n    screenout sqrt(4) & sqrt(4, 2) & min(1) & Sort(1);\n"
         "    screenout round(1) & rematch(\"a\") & sorrt(1);\n}\n"
         "function round(a, b)\n{\n}\n",
         "s.zoq:3:15: error: Wrong number of arguments for sqrt().\n"
         "s.zoq:3:38: error: Wrong number of arguments for min().\n"
         "s.zoq:3:47: error: Function undefined: Sort (built-in names are written in lower case: "
         "sort)\n"
         "s.zoq:4:15: error: Wrong number of arguments for round().\n"
         "s.zoq:4:26: error: Wrong number of arguments for rematch().\n"
         "s.zoq:4:41: error: Function undefined: sorrt (did you mean sort?)\n"},
        {"misspelt names",
         "function main()\n{\n    newvar total = 1;\n    screenout totl + lenn(\"x\") + helpr(1);\n"
         "}\nfunction helper(a)\n{\n}\n",
         "s.zoq:4:15: error: variable 'totl' is never declared (did you mean total?)\n"
         "s.zoq:4:22: error: Function undefined: lenn (did you mean len?)\n"
         "s.zoq:4:34: error: Function undefined: helpr (did you mean helper?)\n"},
        {"brace inside quotes", "function main()\n{\n    screenout \"a } b\";\n}\n",
         "s.zoq:3:18: error: this '}' inside quotes ends the function body: a body cannot hold "
         "'}', not even in a string (write chr(125))\n"},
        {"code before the first function",
         "screenout \"lost\";\nfunction main()\n{\n    screenout \"a\";\n}\n",
         "s.zoq:1:1: error: statement before the first function: it never runs (only comments "
         "and newvar may stand before the functions)\n"},
        {"unclosed string", "function main()\n{\n    screenout \"abc;\n}\n",
         "s.zoq:3:5: error: Expected end-quote.\n"},
        {"variable never declared", "function main()\n{\n    screenout total + 1;\n}\n",
         "s.zoq:3:15: error: variable 'total' is never declared\n"},
        {"variable of another function",
         "function f()\n{\n    newvar total = 1;\n}\nfunction main()\n{\n    f();\n"
         "    screenout total;\n}\n",
         "s.zoq:8:15: warning: variable 'total' is not declared in main: a call sees only its own "
         "variables and the globals\n"},
        {"two statements without a blank between",
         "function main()\n{\n    newvar x, y;\n    x = 1;y = 2;\n}\n",
         "s.zoq:4:11: warning: the character right after ';' is never read: put a blank or a line "
         "break after it\n"
         "s.zoq:4:13: error: Invalid expression. (expression: = 2)\n"},
        {"return value in main", "function main()\n{\n    return 5;\n}\n",
         "s.zoq:3:5: error: return with a value in main: main has no return value\n"},
        {"return value in plain code", "return 5;\n",
         "s.zoq:1:1: error: return with a value outside a function: plain code has no return "
         "value\n"},
        {"call of main", "function f()\n{\n    main();\n}\nfunction main()\n{\n    f();\n}\n",
         "s.zoq:3:5: error: Cannot call 'main'\n"},
        {"error handler with two parameters",
         "function error(type, text)\n{\n}\nfunction main()\n{\n}\n",
         "s.zoq:1:1: error: Wrong number of arguments for error().\n"},
        {"error handler with other names",
         "function error(kind, text, proc, char)\n{\n}\nfunction main()\n{\n}\n",
         "s.zoq:1:1: error: Function declaration for 'error' does not match description of "
         "function having same name.\n"},
        {"~main with parameters", "function ~main(a)\n{\n}\nfunction main()\n{\n}\n",
         "s.zoq:1:1: error: Wrong number of arguments for ~main().\n"},
        {"step in a later word",
         "function main()\n{\n    newvar i, steps = 0;\n    for i = 1 to 3;\n"
         "        steps = steps + 1;\n    next i;\n}\n",
         "s.zoq:4:5: error: for reads its end value up to the 'step' of a later line: write the "
         "step here (step 1) or rename the word that holds 'step'\n"},
        {"every problem in one run",
         "function main()\n{\n    screenout a;\n    if 1 then\n}\nfunction g(x)\n{\n    g(1, 2);\n"
         "    screenout \"x\" \"y\";\n}\n",
         "s.zoq:3:15: error: variable 'a' is never declared\n"
         "s.zoq:4:5: error: Expected 'endif': Not found or preceded by unclosed if statement.\n"
         "s.zoq:8:5: error: Wrong number of arguments for g().\n"
         "s.zoq:9:5: error: Invalid expression: missing operator (expression: \"x\" \"y\")\n"},
        {"two functions of one name",
         "function f()\n{\n}\nfunction F()\n{\n}\nfunction main()\n{\n}\n",
         "s.zoq:4:1: error: Function declaration error!  Ambiguous name detected. Function: F\n"},
        {"main with parameters", "function main(x)\n{\n}\n",
         "s.zoq:1:1: error: Function declaration error!  'Main' cannot hold parameters! Function "
         "Definition: main\n"},
        {"text between functions", "function f()\n{\n}\nx = 1;\nfunction main()\n{\n}\n",
         "s.zoq:4:1: error: Invalid statement.  Only comments may appear between functions.\n"},
        {"no main", "function helper()\n{\n}\n", "s.zoq: error: Function undefined: main\n"},
        {"plain code calls a function", "newvar x = 1;\nscreenout helper(x);\n",
         "s.zoq:2:11: error: Function undefined: helper (a script without functions can call "
         "only built-ins)\n"},
        {"else that begins a word",
         "function main()\n{\n    newvar x = 1;\n    if x then\n        x = 2;\n    elsewhere = "
         "1;\n"
         "    endif\n}\n",
         "s.zoq:6:5: warning: 'elsewhere' begins with the keyword else and is read as else\n"
         "s.zoq:6:9: error: variable 'where' is never declared\n"},
        {"block ends without their start",
         "function main()\n{\n    endif\n    loop\n    endswitch;\n}\n",
         "s.zoq:3:5: warning: endif without if\ns.zoq:4:5: warning: loop without do\n"
         "s.zoq:5:5: warning: endswitch; without switch\n"},
        {"exits outside their loops", "function main()\n{\n    exit_for;\n    exit_do;\n}\n",
         "s.zoq:3:5: error: exit_for; outside a counted loop\n"
         "s.zoq:4:5: warning: exit_do; outside a do loop\ns.zoq:4:5: error: Expected 'loop'\n"},
        {"arguments a function does not take",
         "function f(a, b)\n{\n}\nfunction g()\n{\n}\nfunction main()\n{\n    f();\n    g(1);\n}\n",
         "s.zoq:9:5: warning: f() is called without arguments: its parameters are undefined\n"
         "s.zoq:10:5: warning: g() takes no arguments: the arguments are dropped\n"},
        {"statement argument counts",
         "function main()\n{\n    newvar list[3];\n    resize list;\n    resize preserve list, 5;\n"
         "    box \"a\", \"b\", \"c\";\n}\n",
         "s.zoq:4:5: error: Wrong number of arguments for resize()\n"
         "s.zoq:6:5: error: Wrong number of arguments for box()\n"},
        {"function names the linker rejects",
         "function list[3]()\n{\n}\nfunction zoq.x()\n{\n}\nfunction main()\n{\n}\n",
         "s.zoq:1:1: error: Function 'list' cannot return a fixed-size array.\n"
         "s.zoq:4:1: error: Cannot declare function 'zoq.x': The name contains reserved "
         "keywords.\n"},
        {"declarations that fail when they run",
         "newvar g;\nfunction f(a)\n{\n    newvar a;\n    newvar b, b2;\n    newvar b;\n"
         "    newvar g;\n    do while 1;\n        newvar c;\n    loop\n    newvar 1x;\n}\n"
         "function main()\n{\n}\n",
         "s.zoq:4:5: error: Cannot create variable 'a'.  The variable already exists.\n"
         "s.zoq:6:5: warning: variable 'b' is declared a second time in this body: the second "
         "newvar fails when both run\n"
         "s.zoq:7:5: error: Cannot create variable 'g'.  The variable already exists.\n"
         "s.zoq:9:9: warning: newvar inside a loop: 'c' exists from the second pass on, and "
         "declaring it again fails\n"
         "s.zoq:11:5: error: Invalid variable name '1x'\n"},
        {"plain code declares its globals itself", "newvar x = 1;\nscreenout x;\n", ""},
        {"text in arithmetic",
         "function main()\n{\n    newvar x = 1;\n    screenout \"a\" + \"b\";\n"
         "    screenout \"5\" + 1 & \"x\" & x - \"2\";\n    screenout x * \"ten\";\n"
         "    screenout \"12abc\" - 2;\n}\n",
         "s.zoq:4:5: warning: the text \"a\" in arithmetic (+) counts as 0: join texts with &\n"
         "s.zoq:4:5: warning: the text \"b\" in arithmetic (+) counts as 0: join texts with &\n"
         "s.zoq:6:5: warning: the text \"ten\" in arithmetic (*) counts as 0: join texts with "
         "&\n"
         "s.zoq:7:5: warning: the text \"12abc\" in arithmetic (-) counts as 12: join texts with "
         "&\n"},
        {"system variables are not written",
         "function main()\n{\n    zoq.args = 1;\n    True++;\n    if zoq.args = 1 then\n    "
         "endif\n}\n",
         "s.zoq:3:5: error: Cannot modify variable 'zoq.args'.  The variable is a system "
         "variable.\n"
         "s.zoq:4:5: error: Cannot modify variable 'True'.  The variable is a system variable.\n"},
        {"a byte order mark before plain code", "\xEF\xBB\xBFscreenput \"hi\";\n",
         "s.zoq:1:1: error: the file begins with a UTF-8 byte order mark, which is read as part "
         "of the first statement: save the file without it\n"},
        {"a byte order mark before the functions",
         "\xEF\xBB\xBF"
         "function main()\n{\n    screenput \"hi\";\n}\n",
         ""},
        {"socket instances and their commands",
         "function main()\n{\n    winsock a;\n    sock[a].close;\n    sock[b].close;\n"
         "    sock[a]x;\n}\n",
         "s.zoq:5:5: error: The winsock instance 'b' does not exist.\n"
         "s.zoq:6:12: error: Invalid qualifier: x\n"},
        {"winsock in plain code", "winsock a;\n",
         "s.zoq:1:1: error: You cannot use Winsock when using normal code.  You must use "
         "functions, and include appropriate winsock functions as needed.\n"},
        {"socket event functions declared otherwise than called",
         "function main()\n{\n    winsock p1;\n}\nfunction p1_incoming(bytestotal, data)\n{\n}\n"
         "function p1_close(how)\n{\n}\nfunction p1_request()\n{\n}\n"
         "function p2_close(how)\n{\n}\n",
         "s.zoq:5:1: error: Function declaration for 'p1_incoming' does not match description "
         "of function having same name.\n"
         "s.zoq:8:1: error: Wrong number of arguments for p1_close().\n"
         "s.zoq:11:1: error: Wrong number of arguments for p1_request().\n"},
        {"socket names by value: their expressions are checked",
         "function main()\n{\n    newvar n = 1;\n    winsock server, (\"c\" & m);\n"
         "    sock[(n n)].close();\n}\n",
         "s.zoq:4:28: error: variable 'm' is never declared (did you mean n?)\n"
         "s.zoq:5:5: error: Invalid expression: missing operator (expression: (n n))\n"},
        {"names by value leave any instance possible",
         "function main()\n{\n    winsock (\"c\" & 1);\n    sock[c1].close();\n}\n", ""},
        {"generic socket handlers declared otherwise than called",
         "function main()\n{\n    winsock server;\n}\n"
         "function sock_incoming(name, bytestotal, data)\n{\n}\n"
         "function sock_close(name, how)\n{\n}\nfunction sock_request(id)\n{\n}\n",
         "s.zoq:5:1: error: Function declaration for 'sock_incoming' does not match description "
         "of function having same name.\n"
         "s.zoq:8:1: error: Wrong number of arguments for sock_close().\n"
         "s.zoq:11:1: warning: function sock_request is no generic socket handler, and no event "
         "calls it: its first parameter must be name, as in sock_request(name, requestid)\n"},
        {"the functions of an instance named sock",
         "function main()\n{\n    winsock sock;\n}\nfunction sock_close()\n{\n}\n"
         "function sock_request(id)\n{\n}\n",
         "s.zoq:8:1: error: Function declaration for 'sock_request' does not match description "
         "of function having same name.\n"},
        {"a shebang line counts as line 1", "#!/usr/bin/env zoq\nnewvar x;\nscreenout x y;\n",
         "s.zoq:3:1: error: Invalid expression: missing operator (expression: x y)\n"},
    };
    // EXPECT lets the table run to its end, so a change in the checker that touches several
    // messages shows all the cases it reaches in one run.
    for (const Case& c : cases) {
        // The wording is part of what is tested, down to hints such as "did you mean len?". A
        // message reworded in the checker has to be reworded in the table as well.
        EXPECT_EQ(checkOutput(c.script), c.expected) << c.name;
    }
}

// Scripts run with --raw keep their bare LF line ends, and a comment then runs on to the next CR
// LF.
TEST(Checker, FollowsCommentsToTheirCrLf) {
    const Case cases[] = {
        {"between functions", "function f()\r\n{\r\n}\r\n' note\nfunction main()\n{\n}\n",
         "s.zoq:4:1: error: this comment runs to the end of the script (comments end only at CR "
         "LF): the functions after it are never linked\n"},
        {"on to the next declaration's line",
         "function f()\r\n{\r\n}\r\n' note\nfunction main()\r\n{\r\n}\r\n",
         "s.zoq:6:1: error: Invalid statement.  Only comments may appear between functions.\n"},
        {"in a body", "function main()\r\n{\r\n    // note\n    screenout 1;\r\n}\r\n", ""},
        {"in a body, to its end", "function main()\r\n{\r\n    // note\n    screenout 1;\n}\r\n",
         "s.zoq:3:5: warning: this comment runs to the end of the function (comments end only "
         "at CR LF): nothing after it runs\n"},
        {"in plain code", "' note\nscreenout 1;\n",
         "s.zoq:1:1: warning: this comment runs to the end of the script (comments end only at "
         "CR LF): nothing after it runs\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The script goes in as it stands. checkOutput would turn each bare LF into CR LF first
        // and so end the comments exactly where these cases need them to run on. FormatFinding
        // gets the same raw text, as the positions count in it.
        for (const Finding& finding : CheckScript(c.script))
            out += FormatFinding("s.zoq", c.script, finding) + "\n";
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Scripts that use every kind of statement correctly pass without a word.
TEST(Checker, PassesCleanScriptsSilently) {
    // These scripts hold the accepted forms of what the table of mistakes gets wrong: step stands
    // on the line of its for, elseif is one word, and continue; and exit_do; stand inside do
    // loops. The socket handlers show the declarations that pass: data comes before bytestotal,
    // the generic sock_ handlers take name first, and the parameters may also be spelled RequestID
    // or Name. A function may assign to its own name, as twice does, and winsock may take its name
    // from an expression.
    const char* const scripts[] = {
        "screenout \"plain code\";\nnewvar x = 2;\nif x > 1 then\n    screenout x;\nendif\n",
        "' comment\n// another\nnewvar shared = 1;\nfunction main()\n{\n"
        "    newvar i, total = 0, list[3];\n"
        "    for i = 0 to 3 step 1;\n        list[i] = i * 2;\n    next i;\n"
        "    for i = 3 to 0 step -1;\n        total = total + list[i];\n    next i;\n"
        "    do until total < 1;\n        total--;\n        if total == 3 then\n"
        "            exit_do;\n        endif\n    loop\n"
        "    do while total > 100;\n        continue;\n    loop\n"
        "    switch total;\n        case 1, 2:\n            screenout \"small\";\n"
        "        default:\n            screenout \"other\";\n    endswitch;\n"
        "    if total == 0 then\n        screenout \"zero\";\n    elseif total == 1 then\n"
        "        screenout \"one\";\n    else\n        screenout \"many\";\n    endif\n"
        "    resize preserve list, 5;\n    screenout twice(shared) & zoq.crlf;\n"
        "    screenout True & zoq.args;\n}\n"
        "function twice(n)\n{\n    twice = n * 2;\n    return n + n;\n}\n",
        "function error(type, text, proc, char)\n{\n    screenout type & text & proc & char;\n}\n"
        "function ~main()\n{\n    screenout \"bye\";\n}\nfunction main()\n{\n"
        "    newvar name, list[2];\n    screenin name;\n    screenin list[1];\n    call "
        "greet(name);\n    set name = \"x\";\n}\n"
        "function greet(who)\n{\n    screenout \"hi \" & who;\n    exit_function;\n}\n",
        "function main()\n{\n    winsock server, peer;\n    sock[server].listen(4000);\n}\n"
        "function server_request(RequestID)\n{\n    sock[peer].accept(RequestID);\n}\n"
        "function peer_incoming(data, bytestotal)\n{\n    sock[peer].send(data);\n}\n"
        "function peer_close()\n{\n    sock[peer].close;\n}\n"
        "function peer_error(number, description)\n{\n    screenout number & description;\n}\n",
        "newvar made = 0;\nfunction main()\n{\n    winsock server;\n"
        "    sock[server].listen(4000);\n}\n"
        "function server_request(requestid)\n{\n    made = made + 1;\n"
        "    winsock (\"c\" & made);\n    sock[(\"c\" & made)].accept(requestid);\n}\n"
        "function sock_connect(name)\n{\n}\nfunction sock_close(Name)\n{\n"
        "    sock[(Name)].close();\n}\nfunction sock_request(name, requestid)\n{\n}\n"
        "function sock_incoming(name, data, bytestotal)\n{\n    sock[(name)].send(data);\n}\n"
        "function sock_error(name, number, description)\n{\n}\n",
    };
    // A warning breaks the silence as much as an error does. The rows have no names, so a failure
    // prints the script itself.
    for (const char* script : scripts) {
        EXPECT_EQ(checkOutput(script), "") << script;
    }
}

// Linking evaluates the initial values of top-level newvar statements before any function is
// callable, so a call there fails as it will at start-up, and the function's body does not run
// (it would report its undefined variable as the interpreter does, not as the checker does).
TEST(Checker, RunsNoBodyWhileLinking) {
    // f stands above the newvar that calls it, so the order of the text cannot be what makes the
    // call fail: no function is callable while the initial values are computed. Its body uses an
    // undeclared name as a tracer, since running the body would add a report to the two expected
    // ones.
    const std::string output = checkOutput(
        "function f()\n{\n    screenout missing;\n}\nnewvar early = f();\n"
        "function main()\n{\n}\n");
    // The first line comes from checking the text of f, the second from evaluating the initial
    // value. Column 16 is the start of f(), behind the 15 characters of "newvar early = ".
    EXPECT_EQ(output,
              "s.zoq:3:15: error: variable 'missing' is never declared\n"
              "s.zoq:5:16: error: Function undefined: f\n");
}

// Blocks nest as deep as the script likes: the finders' searches nest with them, and a block
// already found covers the blocks inside it.
// Linking computes the initial values of top-level newvar statements with the built-ins that only
// compute, so their failures at start-up are found too.
TEST(Checker, ComputesInitialValuesWhileLinking) {
    // The name mid is known and two arguments are an accepted count, so checking names and counts
    // finds nothing wrong with this call. Only computing it shows that a start of 0 fails. The
    // report stands at the call, in column 16, and quotes the expression.
    EXPECT_EQ(checkOutput("newvar early = mid(\"abc\", 0);\nfunction main()\n{\n}\n"),
              "s.zoq:1:16: error: Invalid procedure call or argument Expression: mid(\"abc\", "
              "0)\n");
}

// The reports of linking name what failed; their place is that text outside the functions.
TEST(Checker, PlacesTheReportsOfLinking) {
    // The missing y is used twice to tell two sources of reports apart. In the body of f the
    // checker calls it never declared and suggests the global x; in the newvar line evaluation
    // reports it in other words, with a reason. The line also shows that one failed initial value
    // does not stop the next: x fails at column 12, and z is still evaluated and reports g at
    // column 23.
    EXPECT_EQ(checkOutput("function f()\n{\n    screenout y;\n}\nnewvar x = y + 1, z = g(1);\n"
                          "function main()\n{\n}\n"),
              "s.zoq:3:15: error: variable 'y' is never declared (did you mean x?)\n"
              "s.zoq:5:12: error: Undefined variable 'y' Reason: Variable not found in stack\n"
              "s.zoq:5:23: error: Function undefined: g\n");
}

// Checks 100000 blocks nested in one another, first ifs and then do loops. A checker that called
// itself once for each open block could use up the stack here, and one that searched for every
// block's end anew through all the blocks inside it would need billions of steps.
TEST(Checker, WalksDeepNests) {
    const int depth = 100000;
    // dos starts as a copy of ifs, which already holds the declaration, because declarators are
    // initialized from left to right. Without that first line x would be reported as never
    // declared, and the expected silence could not come about.
    std::string ifs = "newvar x = 1;\n", dos = ifs;
    for (int i = 0; i < depth; ++i) {
        ifs += "if x then\n";
        dos += "do while x;\n";
    }
    // As many ends as there are starts: the first endif closes the innermost if and the last one
    // the outermost, and the loops pair in the same way.
    for (int i = 0; i < depth; ++i) {
        ifs += "endif\n";
        dos += "loop\n";
    }
    EXPECT_EQ(checkOutput(ifs), "");
    // The text is only checked and not run: x stays 1, so the innermost of these loops would never
    // end.
    EXPECT_EQ(checkOutput(dos), "");
    EXPECT_EQ(checkOutput("newvar x = 1;\nif x then\n" + ifs.substr(14)),
              "s.zoq:2:1: error: Expected 'endif': Not found or preceded by unclosed if "
              "statement.\n");
}

// Whatever the text, the check ends, and every finding has a message and a place in the script.
TEST(Checker, EndsOnAnyText) {
    // Whole statements are mixed with loose fragments, so the joined texts hold real blocks as
    // well as ends without a start, open quotes and unmatched brackets. With both "\r\n" and "\n"
    // in the list, a comment may end at once or run on over several lines. The bytes \xff and \x01
    // are no printable ASCII; where char is signed, \xff is a negative value, which matters to
    // code that uses a character as an index.
    const char* const pieces[] = {"if x then",
                                  "endif",
                                  "else",
                                  "do while x;",
                                  "loop",
                                  "for i = 1 to 3;",
                                  "next i;",
                                  "switch x;",
                                  "case 1:",
                                  "default:",
                                  "endswitch;",
                                  "screenout \"a\";",
                                  "x = f(1, 2);",
                                  "newvar x;",
                                  "function f(a)",
                                  "function main()",
                                  "{",
                                  "}",
                                  "\"",
                                  "(",
                                  ")",
                                  "[",
                                  "]",
                                  ";",
                                  "\r\n",
                                  "\n",
                                  "// c",
                                  "'",
                                  "return x;",
                                  "exit_do;",
                                  "continue;",
                                  "exit_for;",
                                  "elseif y then",
                                  "resize x, 2;",
                                  "box 1, 2;",
                                  "winsock s;",
                                  "sock[s].close;",
                                  "step",
                                  "zoq.args = 1;",
                                  "x++;",
                                  "len(1, 2)",
                                  "newvar a[3];",
                                  "\xff",
                                  "\x01"};
    // A fixed seed gives the same 300 texts in every run, so a failure can be repeated. Changing
    // the seed, the order of the pieces or their number changes the texts.
    uint32_t seed = 12345;
    // A linear congruential generator: the product wraps modulo 2 to the 32nd, which is well
    // defined for unsigned numbers. seed is captured by reference and assigned before the comma,
    // so each call moves the state on. The value returned is bits 16 to 30, a number from 0 to
    // 32767, because the lowest bits of such a generator repeat after a few steps.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    // Nothing asserts that a check ends; one that does not would show as a test that hangs in this
    // loop.
    for (int run = 0; run < 300; ++run) {
        std::string script;
        // n is drawn once, from 0 to 119, and 0 leaves the script empty, which the check must
        // handle as well. The blank added after each piece keeps neighbouring words from growing
        // together into one name.
        for (uint32_t n = next() % 120; n > 0; --n)
            script += std::string(pieces[next() % std::size(pieces)]) + " ";
        // The text is not normalized, so bare line feeds reach the checker as they are.
        for (const Finding& finding : CheckScript(script)) {
            EXPECT_FALSE(finding.message.empty()) << script;
            // Positions count from 1. A finding may stand on any character or just behind the last
            // one, at size + 1, where a missing end would be; in an empty script that leaves only
            // 1. The value -1 is accepted as well, while 0 is not. The size is cast to a signed
            // number because position can be negative: in a mixed comparison -1 could turn into a
            // huge unsigned value.
            EXPECT_TRUE(finding.position == -1 ||
                        (finding.position >= 1 &&
                         finding.position <= static_cast<int32_t>(script.size()) + 1))
                << finding.position << " " << finding.message << "\n"
                << script;
        }
    }
}

// A place must come out the same whether the script kept its LF or was normalized, since the user
// looks it up in the file as written. The added CR may therefore count neither as a line nor as a
// column.
TEST(Checker, NamesPlacesByLineAndColumnOfTheFileAsWritten) {
    // Four lines: one character, two characters, an empty line, and a last line without a line
    // end. With LF, a stands at 1, b at 3, c at 4, the end of the empty line at 6 and d at 7. With
    // CR LF each line end takes one character more, so the same points are 1, 4, 5, 8 and 10.
    const std::string lf = "a\nbc\n\nd";
    const std::string crlf = NormalizeScript(lf);
    const struct {
        // Both positions of a row name the same point, and the difference between them is the
        // number of line ends before it: d has three, so 7 becomes 10. Line and column count from
        // 1, like the positions.
        int32_t lfPosition, crlfPosition, line, column;
    } cases[] = {{1, 1, 1, 1}, {3, 4, 2, 1}, {4, 5, 2, 2}, {6, 8, 3, 1}, {7, 10, 4, 1}};
    for (const auto& c : cases) {
        // A position alone does not tell its line, so the text goes along with it and has to be
        // the one the position was counted in: lf here, crlf in the second comparison.
        EXPECT_EQ(FilePosition("f", lf, c.lfPosition),
                  "f:" + std::to_string(c.line) + ":" + std::to_string(c.column));
        EXPECT_EQ(FilePosition("f", crlf, c.crlfPosition),
                  "f:" + std::to_string(c.line) + ":" + std::to_string(c.column));
    }
}

}  // namespace
}  // namespace zoq
