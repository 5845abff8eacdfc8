// What one run of the static checker gathers while it walks a script: the findings, the names
// each function declares, the names each function uses, and the collector that turns the
// interpreter's own reports into findings instead of error dialogs.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime.h"
#include "checker/Checker.h"
#include "diagnostics/Reporter.h"

namespace zoq::check {

// A variable or socket name met in a body, resolved once every body has been walked.
struct NameUse {
    std::string name;  // lower case
    int32_t position = -1;
    int32_t function = 0;  // index in the function table; 0 in plain code
};

// The body being walked: a function's (index from 1) or, in plain code, the whole script.
struct Body {
    int32_t function = 0;
    std::string name;         // as declared; empty in plain code
    int32_t offset = 1;       // the script position of the body's first character
    const std::string& text;  // a function's Body in the table, or FullScript
    int32_t inScript(int32_t bodyPosition) const { return offset + bodyPosition - 1; }
};

class CheckState : public ErrorCollector {
  public:
    explicit CheckState(Runtime& runtime) : rt(runtime) {}

    // The interpreter's reports. While a body is walked only the first report of each statement
    // is kept: the later ones follow from it.
    void collect(const std::string& kind, const std::string& message, int32_t position) override;
    // A new statement may report again.
    void startStatement() { reportsLeft = 1; }
    // No report counts (reports that would repeat others).
    void quiet() { reportsLeft = 0; }
    // Linking: every report counts.
    void reportEverything() { reportsLeft = -1; }
    bool statementReported() const { return reportsLeft == 0; }

    // Whether a body of that function sees the name (lower case) declared: its own, a
    // parameter or a global.
    bool declares(int32_t function, const std::string& name) const;

    void error(int32_t position, const std::string& message);
    void warning(int32_t position, const std::string& message);

    Runtime& rt;
    std::vector<Finding> findings;
    // Declared names (lower case): locals per function index (0: plain code), globals, sockets.
    std::map<int32_t, std::set<std::string>> locals;
    std::map<int32_t, std::set<std::string>> parameters;
    std::set<std::string> globals;
    std::set<std::string> sockets;
    std::vector<NameUse> variableUses;
    std::vector<NameUse> socketUses;
    bool socketsByValue = false;  // some instance is declared by an expression's value
    bool linkStopped = false;     // the linker ended before the end of the script
    // Where each statement the walk met starts in the script (comments left out), in the order
    // of the walk.
    std::vector<int32_t> statementPlaces;

  private:
    int reportsLeft = -1;
};

// The message on one line: the line breaks inside it become single blanks.
std::string OneLine(const std::string& message);

}  // namespace zoq::check
