// The argument checks every built-in shares, as one place: reading an argument as text, as a
// strict number, as a 16- or 32-bit integer, as a count, a start position or a character code;
// the preconditions on array arguments and on variables named by an argument; and writing the
// usual kinds of result. A check of a value that fails raises the platform fault, which the
// evaluator reports as an "RPN Error" naming the expression; no built-in builds its own message
// for these. The preconditions report their own errors and tell the built-in to stop.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Fault.h"
#include "Runtime.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "variables/Record.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq::args {

// An argument a quick run hands over where it lives: its text, and its number when that is
// exactly what the text reads as (a whole number kept beside or instead of its digits).
struct Borrowed {
    std::string_view text;
    double number = 0;
    bool exact = false;
    const VariableRecord* record = nullptr;  // a whole array's, for BuiltinFunction::firstArray
};

// The arguments of a call: the records the evaluation made, or, for a built-in that reads its
// arguments as values alone (BuiltinFunction::borrows), the values a quick run borrows.
class List {
  public:
    List(const std::vector<VariableRecord>& records)  // NOLINT: every call site has records
        : records_(records.data()), size_(records.size()) {}
    List(const Borrowed* values, size_t count) : values_(values), size_(count) {}
    size_t size() const { return size_; }
    // Whether the values are borrowed by a quick run (argument 0 of a built-in that reads an
    // array is then the array's own record in the table).
    bool borrowed() const { return values_ != nullptr; }
    // All the records, for the built-ins that take records (never borrowed).
    std::span<const VariableRecord> records() const { return {records_, records_ ? size_ : 0}; }
    // The record of argument i; a built-in that borrows reads only the record of a whole array.
    const VariableRecord& operator[](size_t i) const {
        return records_ ? records_[i] : *values_[i].record;
    }
    std::string_view text(size_t i) const {
        if (records_) return records_[i].Value.str();
        return values_[i].text;
    }
    double strictNumber(size_t i) const {
        if (records_) return StrictNumber(records_[i].Value);
        return values_[i].exact ? values_[i].number : StrictNumber(values_[i].text);
    }

  private:
    const VariableRecord* records_ = nullptr;
    const Borrowed* values_ = nullptr;
    size_t size_ = 0;
};

// The longest text a built-in makes (string, replace, join): a longer one is a fault, not an
// allocation that takes the machine's memory.
inline constexpr int64_t kMaxTextLength = int64_t{1} << 28;

// The text of argument i; the dispatcher has checked the count, so i is always present.
inline std::string_view text(const List& a, size_t i) {
    return a.text(i);
}
// The Value of argument i as a string, for the built-ins that take records (never borrowed).
inline const std::string& textOf(const List& a, size_t i) {
    return a[i].Value;
}
// A text that must not be empty (asc, string).
inline std::string_view nonEmptyText(const List& a, size_t i) {
    const std::string_view t = a.text(i);
    if (t.empty()) raiseInvalidArgument();
    return t;
}
// StrictNumber of argument i: a text that is not a number is a type mismatch.
inline double number(const List& a, size_t i) {
    return a.strictNumber(i);
}
// StrictInteger of argument i, halves to even; beyond the width an overflow.
inline int32_t integer(const List& a, size_t i) {
    return toInt32(a.strictNumber(i));
}
inline int16_t integer16(const List& a, size_t i) {
    return toInt16(a.strictNumber(i));
}
// A count or length that must not be negative.
inline int32_t count(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < 0) raiseInvalidArgument();
    return n;
}
// A 1-based start position that must be 1 or more.
inline int32_t start(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < 1) raiseInvalidArgument();
    return n;
}
// A limit of pieces: a count, or -1 for none.
inline int32_t limit(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < -1) raiseInvalidArgument();
    return n;
}
// A character code of the 8-bit code page: 0 to 255.
inline char code(const List& a, size_t i) {
    const int32_t n = integer(a, i);
    if (n < 0 || n > 255) raiseInvalidArgument();
    return static_cast<char>(static_cast<unsigned char>(n));
}
// The length of a text about to be made; beyond kMaxTextLength a fault.
inline void checkLength(int64_t length) {
    if (length > kMaxTextLength) raiseOutOfStringSpace();
}

// Arrays hold at most this many elements: their upper bound is a 32-bit number.
inline constexpr size_t kMaxElements = size_t{INT32_MAX} + 1;

// Arrays. An element reference keeps its array's flag and elements, so it counts too.
inline bool isNonEmptyArray(const VariableRecord& record) {
    return record.IsArray != 0 && record.UpperBound >= 0;
}
// An element reference (ElementIndex 0 or more) stands for its value, not for its array.
inline bool isWholeArray(const VariableRecord& record) {
    return record.IsArray != 0 && record.ElementIndex < 0;
}
// Argument 0 must be a non-empty array; otherwise the report names the built-in and the
// built-in stops with its empty result.
inline bool nonEmptyArray(Runtime& rt, const List& a, const std::string& builtinName) {
    if (isNonEmptyArray(a[0])) return true;
    ReportError(rt, kind::RunTime,
                "Argument 0 for '" + builtinName + "' must be a non-empty array-type variable",
                rt.ScanPosition);
    return false;
}
// Argument 0 must be an array, empty or not (the library's array functions); otherwise the report
// names the built-in and the built-in stops with its empty result.
inline bool anyArray(Runtime& rt, const List& a, const std::string& builtinName) {
    if (a[0].IsArray != 0) return true;
    ReportError(rt, kind::RunTime,
                "Argument 0 for '" + builtinName + "' must be an array-type variable",
                rt.ScanPosition);
    return false;
}
// The elements of an array argument, from index 0 to its upper bound.
inline std::vector<std::string> elements(const VariableRecord& array) {
    std::vector<std::string> all;
    all.reserve(static_cast<size_t>(array.UpperBound + 1));
    for (int32_t i = 0; i <= array.UpperBound; ++i)
        all.push_back(array.Elements.at(i));
    return all;
}
// The variable argument i names, looked up by its Name (not its value); null after the
// "Undefined variable" report when none is visible.
inline const VariableRecord* namedVariable(Runtime& rt, const List& a, size_t i) {
    const int32_t slot = FindVariable(rt, a[i].Name, true);
    return slot < 1 ? nullptr : &rt.VariableTable[static_cast<size_t>(slot)];
}

// Results. Truth values are written "True"/"False"; the dispatcher turns them into "1"/"0".
inline void truth(VariableRecord& result, bool value) {
    result.Value = value ? "True" : "False";
}
// A whole number is kept as its number, its digits written when they are read.
inline void integerText(VariableRecord& result, int64_t value) {
    const auto whole = static_cast<double>(value);
    if (IsShortWhole(whole)) {
        result.Value.setWhole(whole);
    } else {
        result.Value = IntText(value);
    }
}
// A computed number: one that is no number (the square root of -1) is an invalid argument, one
// beyond the doubles (exp(1000)) an overflow.
inline void numberResult(VariableRecord& result, double value) {
    if (std::isnan(value)) raiseInvalidArgument();
    if (!std::isfinite(value)) raiseOverflow();
    result.Value = NumberToText(value);
}
// An anonymous array holding the pieces from index 0; no pieces make an empty array. More
// pieces than a 32-bit upper bound holds are an overflow.
inline void arrayResult(VariableRecord& result, std::vector<std::string> pieces) {
    result.UpperBound = narrow32(static_cast<int64_t>(pieces.size()) - 1);
    result.IsArray = -1;
    result.ElementIndex = -1;
    result.Elements.clear();
    for (std::string& piece : pieces)
        result.Elements.push_back(std::move(piece));
}

}  // namespace zoq::args
