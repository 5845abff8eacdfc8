// The control-flow statements: each block must find its other end, as the block finders will
// look for it when the statement runs.
#include <functional>
#include <vector>

#include "checker/ExpressionCheck.h"
#include "checker/Walk.h"
#include "interpreter/BlockFinders.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"

namespace zoq::check {

// The finders find a block's end only in lower case; the scanner runs the statement in any.
int32_t Walk::lowerCaseOnly(int32_t p, const char* end) {
    // Looks again from p for the end word and goes by how the hit is written: where only a LOOP in
    // capitals follows, the report gets the remark on lower case.
    const int32_t other = FindOutsideQuotes(rt_, p, b_.text, end);
    // The remark may be added only to a report made for this very statement, so the last finding
    // must stand at p and begin with "Expected '". Otherwise the text would be tacked on to an
    // unrelated finding, or back() would be called on an empty list.
    const bool reported = !s_.findings.empty() && s_.findings.back().position == b_.inScript(p) &&
                          s_.findings.back().message.rfind("Expected '", 0) == 0;
    if (reported && other != 0 && !matchesExactAt(b_.text, other, end)) {
        s_.findings.back().message +=
            std::string(" (the end of a block is found only in lower case: ") + end + ")";
    }
    return failed(p);
}

// A block whose end was found covers the blocks inside it: the finders searched through them
// (FindIfEnd by searching each nested if's end, the others by counting the nesting), so they are
// not searched again, and a deep nest costs one search instead of one per level.
bool Walk::hasEnd(int32_t& verifiedUntil, int32_t p, const std::function<int32_t()>& search) {
    // With an outer block at 10 whose end was found at 200, a block of the same kind at 50 is
    // accepted here without a search.
    if (p < verifiedUntil) return true;
    const int32_t end = search();
    // A failed search leaves verifiedUntil as it was, so the blocks that follow are still searched
    // for themselves.
    if (end == 0) return false;
    verifiedUntil = end;
    return true;
}

// Reads the condition up to "then", makes sure the endif exists, and checks the condition last.
// The scan goes on right after "then", so the statements of the branch are walked as ordinary
// ones.
int32_t Walk::ifStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 3;
    const int32_t from = pos;
    std::string condition;
    // The if of an elseif shares the chain's endif.
    const bool chained = p >= 5 && equalsNoCase(midText(b_.text, p - 4, 4), "else");
    // Pushed before anything can fail: after a bad condition the walk still meets the endif, which
    // would otherwise be reported as having no if, or would close an outer one.
    if (!chained) ifs_.push_back(p);
    if (!read(pos, "then", condition)) return failed(p);
    if (!hasEnd(verifiedIf_, p, [&] { return FindIfEnd(rt_, pos, false); })) return failed(p);
    // pos stands just past "then", so pos - 5 is the last character before that word. In "if a
    // then" at 1, pos is 10 and the condition lies at 4..5.
    if (!expression(condition, true, from, pos - 5, false)) return failed(p);
    return resume(pos, "then");
}

int32_t Walk::elseStatement(int32_t p, const std::string& /*keyword*/) {
    // A word such as "elsewhere" runs as else, followed by "where". "elseif " is left out of the
    // warning because the if directly after else is a proper form.
    if (isWordChar(codeAt(b_.text, p + 4)) && !matchesAt(b_.text, p + 4, "if ")) {
        int32_t end = p + 4;
        while (isWordChar(codeAt(b_.text, end)))
            ++end;
        warning(p, "'" + midText(b_.text, p, end - p) +
                       "' begins with the keyword else and is read as else");
    }
    if (ifs_.empty()) warning(p, "else without if");
    // An else inside a chain already verified costs no search. One outside looks for the endif
    // itself, and its failure is what hintElseif may reword.
    if (!hasEnd(verifiedIf_, p, [&] { return FindIfEnd(rt_, p + 3, false); })) {
        if (elseIf(p)) hintElseif(p);
        return failed(p);
    }
    // Stops directly behind else, so the if of an "elseif" is walked next as a statement of its
    // own. For an elseif at 20 that if is at 24, and ifStatement recognises it by the "else" at
    // 20..23.
    return p + 4;
}

// An if on the line of the else, as in other languages' "else if".
bool Walk::elseIf(int32_t p) const {
    int32_t q = p + 4;
    while (codeAt(b_.text, q) == ' ' || codeAt(b_.text, q) == '\t')
        ++q;
    // At least one blank is required, which keeps "elseif" out. Since just spaces and tabs are
    // passed over, an if on the next line does not count either.
    return q > p + 4 && matchesAt(b_.text, q, "if ");
}

// "else if" opens an if of its own in the else branch, which takes the chain's endif: then the
// chain's if finds no endif, nor does the else, where the run stops. One report, the else's,
// says what was meant.
void Walk::hintElseif(int32_t p) {
    std::vector<Finding>& findings = s_.findings;
    const auto missingEndif = [](const Finding& f) {
        return f.message.rfind("Expected 'endif'", 0) == 0;
    };
    // Acts only if the newest finding is this else's own missing endif; any other finding is left
    // alone.
    if (findings.empty() || findings.back().position != b_.inScript(p) ||
        !missingEndif(findings.back()))
        return;
    findings.back().message +=
        " (write elseif: 'else if' opens an if of its own, which needs an endif of its own)";
    // With no if open there is no chain whose earlier reports could be dropped.
    if (ifs_.empty()) return;
    const int32_t chain = b_.inScript(ifs_.back());
    // Drops the missing-endif reports from the chain's if up to, but not including, the else. With
    // the if at 10 and the else at 60, those at 10..59 go and the reworded one at 60 stays.
    std::erase_if(findings, [&](const Finding& f) {
        return missingEndif(f) && f.position >= chain && f.position < b_.inScript(p);
    });
}

int32_t Walk::endifStatement(int32_t p, const std::string& /*keyword*/) {
    if (ifs_.empty()) {
        warning(p, "endif without if");
    } else {
        ifs_.pop_back();
    }
    return p + 5;
}

int32_t Walk::doStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 9;
    const int32_t from = pos;
    std::string condition;
    if (!read(pos, ";", condition)) return failed(p);
    // Tests for the word alone first, so a do with no loop after it gets a plain message and does
    // not raise doDepth_.
    if (p >= verifiedDo_ && !ContainsOutsideQuotes(rt_, pos, b_.text, "loop")) {
        error(p, "Expected 'loop'.");
        return failed(p);
    }
    // Raised before the real search: if that fails although a "loop" follows, the later loop still
    // finds a do to close and is not reported as a stray one.
    ++doDepth_;
    if (!hasEnd(verifiedDo_, p, [&] { return FindLoopEnd(rt_, pos); }))
        return lowerCaseOnly(p, "loop");
    if (!expression(condition, true, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::loopStatement(int32_t p, const std::string& /*keyword*/) {
    if (doDepth_ == 0) {
        warning(p, "loop without do");
    } else {
        --doDepth_;
        // Within a verified do block the pairing is already known; past it, the start is looked
        // for backwards from just before the loop.
        if (p >= verifiedDo_ && FindLoopStart(rt_, p - 1) == 0) return failed(p);
    }
    return p + 5;
}

int32_t Walk::exitDo(int32_t p, const std::string& keyword) {
    if (doDepth_ == 0) warning(p, "exit_do; outside a do loop");
    // Searched even after the warning, from behind the eight characters of "exit_do;", because the
    // jump needs a loop end to go to.
    if (FindLoopEnd(rt_, p + 8) == 0) return failed(p);
    return simple(p, keyword);
}

int32_t Walk::continueStatement(int32_t p, const std::string& keyword) {
    if (doDepth_ == 0) warning(p, "continue; outside a do loop");
    if (FindLoopStart(rt_, p) == 0) return failed(p);
    return simple(p, keyword);
}

// Takes the header piece by piece: name up to "=", start up to "to", end up to "step" if there is
// one, and the rest up to ";". Each read moves pos on, so the order of the calls is the order of
// the text.
int32_t Walk::forStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 4;
    const int32_t nameAt = pos;
    std::string name, start, end, step;
    if (!read(pos, "=", name)) return failed(p);
    UseVariable(s_, b_, name, firstNonBlank(nameAt));
    // Noted before the values are checked, so that a faulty header does not also make its next
    // fail with "Next without For".
    forNames_.push_back(name);
    int32_t from = pos;
    if (!read(pos, "to", start) || !expression(start, false, from, pos - 3, false))
        return failed(p);
    from = pos;
    const int32_t semicolon = FindOutsideQuotes(rt_, pos, b_.text, ";");
    int32_t stepAt = steps_.find(b_.text, pos);
    // A negative answer from the word table means it could not tell, and the plain search decides;
    // 0 means there is no step.
    if (stepAt < 0) stepAt = FindOutsideQuotes(rt_, pos, b_.text, "step");
    // With the header's semicolon at 30 and the nearest "step" at 75, the end value would swallow
    // the lines between, so the header is refused here.
    if (stepAt != 0 && semicolon != 0 && stepAt > semicolon) {
        error(p,
              "for reads its end value up to the 'step' of a later line: write the step here "
              "(step 1) or rename the word that holds 'step'");
        return failed(p);
    }
    if (stepAt != 0) {
        if (!read(pos, "step", end) || !expression(end, false, from, pos - 5, false))
            return failed(p);
        from = pos;
    }
    // With a step present, the end value has been read already and what is left is the step;
    // without one, it is the end value.
    if (!read(pos, ";", stepAt != 0 ? step : end)) return failed(p);
    if (!expression(stepAt != 0 ? step : end, false, from, pos - 1, true)) return failed(p);
    if (FindForEnd(rt_, pos, name) == 0) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::nextStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 5;
    std::string name;
    if (!read(pos, ";", name)) return failed(p);
    if (forNames_.empty()) {
        error(p, "Next without For");
    } else if (forNames_.back() != name) {
        error(p, "Invalid next reference. (" + forNames_.back() + " <-> " + name + ")");
    } else {
        forNames_.pop_back();
    }
    return resume(pos, ";");
}

// The empty list is dealt with first because back() below needs an element. The end looked for is
// that of the innermost open for.
int32_t Walk::exitFor(int32_t p, const std::string& keyword) {
    if (forNames_.empty()) {
        error(p, "exit_for; outside a counted loop");
        return simple(p, keyword);
    }
    if (FindForEnd(rt_, p + 9, forNames_.back()) == 0) return failed(p);
    return simple(p, keyword);
}

int32_t Walk::switchStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 7;
    const int32_t from = pos;
    std::string value;
    if (!read(pos, ";", value)) return failed(p);
    // Counted before the end is searched, so the cases and the endswitch of a switch that fails
    // here are not reported as standing outside one.
    ++switchDepth_;
    if (!hasEnd(verifiedSwitch_, p, [&] { return findSwitchEnd(rt_, pos); }))
        return lowerCaseOnly(p, "endswitch;");
    if (!expression(value, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

int32_t Walk::caseStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 5;
    const int32_t from = pos;
    std::string list;
    if (!read(pos, ":", list)) return failed(p);
    if (switchDepth_ == 0) warning(p, "case outside a switch");
    // The values of "case 1, 2:" are checked one by one, each given the whole list as its stretch,
    // since the pieces carry no position.
    for (const std::string& value : SplitArguments(rt_, list, ",")) {
        if (!expression(value, true, from, pos - 1, false)) return failed(p);
    }
    return resume(pos, ":");
}

// Nothing has to be read: the keyword's own length leads past the label, and that position goes to
// resume.
int32_t Walk::label(int32_t p, const std::string& keyword) {
    if (switchDepth_ == 0) warning(p, "default: outside a switch");
    return resume(simple(p, keyword), ":");
}

int32_t Walk::endswitch(int32_t p, const std::string& keyword) {
    if (switchDepth_ == 0) {
        warning(p, "endswitch; without switch");
    } else {
        --switchDepth_;
    }
    return resume(simple(p, keyword), ";");
}

int32_t Walk::returnStatement(int32_t p, const std::string& /*keyword*/) {
    int32_t pos = p + 7;
    const int32_t from = pos;
    std::string value;
    if (!read(pos, ";", value)) return failed(p);
    // Body 0 is the plain code. Both refusals come before the value is checked, so a misplaced
    // return gives no findings about its expression.
    if (b_.function == 0) {
        error(p, "return with a value outside a function: plain code has no return value");
        return failed(p);
    }
    if (equalsNoCase(b_.name, "main")) {
        error(p, "return with a value in main: main has no return value");
        return failed(p);
    }
    if (!expression(value, false, from, pos - 1, true)) return failed(p);
    return resume(pos, ";");
}

}  // namespace zoq::check
