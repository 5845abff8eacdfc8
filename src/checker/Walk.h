// The walk of one body: what the three files of the checker's walk share. The walk itself is in
// BodyWalk.cpp, the control-flow statements in WalkBlocks.cpp, the others in WalkStatements.cpp.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "checker/CheckState.h"
#include "interpreter/WordTable.h"

namespace zoq::check {

// Characters the scan loop passes over where a statement could start.
bool isSkipped(int c);
// Letters, digits and "_": what a word that goes on after a keyword is made of.
bool isWordChar(int c);

// Walks one body statement by statement. Each statement's rule returns the position where the
// scan loop would go on after it (what it would examine next, the loop's own step included).
class Walk {
  public:
    Walk(CheckState& state, const Body& body) : s_(state), b_(body), rt_(state.rt) {}
    void run();

  private:
    using Handler = int32_t (Walk::*)(int32_t p, const std::string& keyword);
    static const std::map<std::string, Handler>& handlers();

    int32_t statement(int32_t p);
    // Reads up to the terminator; false (and nothing moved) when it is missing.
    bool read(int32_t& pos, const char* terminator, std::string& out);
    bool expression(const std::string& text, bool equalsCompares, int32_t from, int32_t to,
                    bool endsAtSemicolon);
    bool endsWithoutSemicolon(int32_t from, int32_t lineEnd) const;
    int32_t resume(int32_t pos, const char* terminator);
    int32_t firstNonBlank(int32_t from) const;
    int32_t nextLine(int32_t p) const;
    int32_t lowerCaseOnly(int32_t p, const char* end);
    bool hasEnd(int32_t& verifiedUntil, int32_t p, const std::function<int32_t()>& search);
    int32_t failed(int32_t p);
    void error(int32_t p, const std::string& message) { s_.error(b_.inScript(p), message); }
    void warning(int32_t p, const std::string& message) { s_.warning(b_.inScript(p), message); }

    int32_t simple(int32_t p, const std::string& keyword);
    int32_t evaluated(int32_t p, const std::string& keyword);
    int32_t variable(int32_t p, const std::string& keyword);
    int32_t unchecked(int32_t p, const std::string& keyword);
    int32_t expressionStatement(int32_t p, int32_t skip);
    int32_t comment(int32_t p, const std::string& keyword);
    int32_t ifStatement(int32_t p, const std::string& keyword);
    int32_t elseStatement(int32_t p, const std::string& keyword);
    bool elseIf(int32_t p) const;
    void hintElseif(int32_t p);
    int32_t endifStatement(int32_t p, const std::string& keyword);
    int32_t doStatement(int32_t p, const std::string& keyword);
    int32_t loopStatement(int32_t p, const std::string& keyword);
    int32_t exitDo(int32_t p, const std::string& keyword);
    int32_t continueStatement(int32_t p, const std::string& keyword);
    int32_t forStatement(int32_t p, const std::string& keyword);
    int32_t nextStatement(int32_t p, const std::string& keyword);
    int32_t exitFor(int32_t p, const std::string& keyword);
    int32_t switchStatement(int32_t p, const std::string& keyword);
    int32_t caseStatement(int32_t p, const std::string& keyword);
    int32_t label(int32_t p, const std::string& keyword);
    int32_t endswitch(int32_t p, const std::string& keyword);
    int32_t returnStatement(int32_t p, const std::string& keyword);
    int32_t setOrCall(int32_t p, const std::string& keyword);
    int32_t newvar(int32_t p, const std::string& keyword);
    bool declare(int32_t p, const std::string& name);
    int32_t resize(int32_t p, const std::string& keyword);
    int32_t box(int32_t p, const std::string& keyword);
    int32_t winsock(int32_t p, const std::string& keyword);
    int32_t sock(int32_t p, const std::string& keyword);

    CheckState& s_;
    const Body& b_;
    Runtime& rt_;
    std::vector<int32_t> ifs_;  // the places of the open ifs (an elseif's if shares its chain's)
    int doDepth_ = 0, switchDepth_ = 0;
    // The end of the outermost block of each kind whose end was found.
    int32_t verifiedIf_ = 0, verifiedDo_ = 0, verifiedSwitch_ = 0;
    std::vector<std::string> forNames_;
    WordTable steps_{"step"};   // where the for headers' "step" stands
    int32_t afterFailure_ = 0;  // where a failed statement's report says the next one starts
};

}  // namespace zoq::check
