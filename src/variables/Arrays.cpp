/*
 * Splits a name such as a[3] into its bare name and index, and tests an index against an array's
 * bound. ParseArrayIndex relies on FindClosingBracket to match the bracket, then on the evaluator
 * for the value; the bound test is a separate call. Text positions count from 1, leaving 0 for
 * "not found".
 */
#include "variables/Arrays.h"

#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Evaluator.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

// The scan starts at depth 0, so start must lie past the opening bracket: for a[b[1]] from 3, the
// inner pair cancels out and the result is 7.
int32_t FindClosingBracket(int32_t start, const std::string& text, const std::string& opening) {
    const char open = opening == "[" ? '[' : '(';
    const char close = opening == "[" ? ']' : ')';
    const int32_t length = static_cast<int32_t>(text.size());
    int depth = 0;
    for (int32_t i = start; i <= length; ++i) {
        const int c = codeAt(text, i);
        if (c == open) {
            ++depth;
        } else if (c == close) {
            if (depth == 0) return i;
            --depth;
        } else if (c == '"') {
            // Brackets inside a quoted string don't count; an unpaired quote is passed over alone.
            const int32_t next = findText(text, "\"", i + 1);
            if (next != 0) i = next;
        }
    }
    return 0;
}

bool ParseArrayIndex(Runtime& rt, std::string& name, int32_t& index) {
    const int32_t p = findText(name, "[");
    const int32_t c = FindClosingBracket(p + 1, name, "[");
    if (c == 0) {
        ReportError(rt, kind::Syntax, "Expected ']'", rt.ScanPosition);
        return false;
    }
    const std::string indexText = midText(name, p + 1, c - p - 1);
    const std::string bare = trimBlanks(name.substr(0, static_cast<size_t>(p - 1)));
    // Tests the index as written, before anything in it is evaluated.
    if (!indexText.empty() && NumericValue(indexText) < 0) {
        ReportError(rt, kind::RunTime, "Array '" + bare + "': range has no values",
                    rt.ScanPosition);
        return false;
    }
    index = indexText.empty() ? int32_t{-1} : toInt32(NumericValue(EvaluateText(rt, indexText)));
    name = bare;
    return true;
}

// An empty array's upperBound of -1 rejects every index.
bool CheckArrayIndex(Runtime& rt, int32_t upperBound, int32_t index, const VariableRecord& array) {
    if (index <= upperBound && index >= 0) return true;
    ReportError(rt, kind::RunTime,
                "Array element index out of range.  \r\nArray: '" + array.Name + "'\r\nIndex: '" +
                    IntText(index) + "'\r\nRange max: " + IntText(upperBound),
                rt.ScanPosition);
    return false;
}

}  // namespace zoq
