// The operators on the quick stack's values, texts and numbers alike, and the plans that run on
// texts alone: two texts compared, one operand appended where the variable lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Runtime.h"
#include "expression/Compiled.h"
#include "expression/Evaluator.h"
#include "quick/Value.h"

namespace zoq::quick {

// The operator applied to a and b, into a. A fault is the one the full evaluation raises at
// the same point, in the same order of reading the operands.
void binary(ValueOperator op, QuickValue& a, QuickValue& b);
// "name = name & tail": the tail appended where the variable lives (a copy first when it is
// part of that text); false when the name is no place to write.
bool appendTo(Runtime& rt, const Step& target, std::string_view tail);
// "name = name & a & b ...": the pieces from first to end appended where the variable lives, in
// their order; a piece that is part of that text is read before anything is appended. False
// when the name is no place to write.
bool appendPieces(Runtime& rt, const Step& target, QuickValue* first, QuickValue* end);
// The value written into a text, or into a variable's value (a number without its text).
inline void store(std::string& home, QuickValue& v) {
    if (v.hasText && v.data == v.own.data()) {
        home.swap(v.own);
        return;
    }
    const std::string_view t = v.text();
    home.assign(t.data(), t.size());
}

// A variable keeps a computed number without its text.
inline void store(ValueText& home, QuickValue& v) {
    if (!v.hasText) {
        home.setNumber(v.number);
        return;
    }
    store(home.overwrite(), v);
}

// A text pair compared as binary compares two texts that read as no number.
bool runTextPair(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                 std::string& value, KnownNumber* number);
// An append of one operand; false, the text as it was, when the full evaluation must run.
bool runAppend(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps);

}  // namespace zoq::quick
