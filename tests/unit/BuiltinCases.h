// Tables of built-in calls for the family tests: an expression and the value it must give, or
// the report it must end in. Every call goes through the evaluator and the dispatcher, as a
// script's would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRuntime.h"

namespace zoq::unittest {

struct ValueCase {
    const char* expression;
    std::string value;
};

// A report: its kind and its whole message.
struct ReportCase {
    const char* expression;
    const char* kind;
    std::string message;
};

inline void expectValues(TestRuntime& t, const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases)
        EXPECT_EQ(t.eval(c.expression), c.value) << c.expression;
}

inline void expectReports(TestRuntime& t, const std::vector<ReportCase>& cases) {
    for (const ReportCase& c : cases) {
        const ErrorDialogContent shown = t.failure(c.expression);
        EXPECT_EQ(shown.kind, c.kind) << c.expression;
        EXPECT_EQ(shown.message, c.message) << c.expression;
    }
}

// A fault inside a built-in ends the evaluation: "RPN Error" with the fault's description and
// the expression.
inline ReportCase rpnFault(const char* expression, const std::string& description) {
    return {expression, "RPN Error", description + "\r\nExpression: " + expression};
}

inline ReportCase wrongCount(const char* expression, const std::string& name) {
    return {expression, "Syntax Error", "Wrong number of arguments for " + name + "()."};
}

// The platform's descriptions of the faults the built-ins raise.
inline const std::string kInvalid = faultText(raiseInvalidArgument);
inline const std::string kMismatch = faultText(raiseTypeMismatch);
inline const std::string kOverflow = faultText(raiseOverflow);
inline const std::string kStringSpace = faultText(raiseOutOfStringSpace);

}  // namespace zoq::unittest
