// What a quick run works with: the plan's steps, the values on its stack, the stacks it keeps
// between runs and the plan itself. Shared by the files of the quick run, and by the calls it
// makes; nothing outside the quick run needs these.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fault.h"
#include "Runtime.h"
#include "expression/Compiled.h"
#include "variables/Record.h"
#include "variables/Value.h"

namespace zoq {

struct BuiltinFunction;

enum class QuickKind : uint8_t {
    Variable,       // a plain name: the variable's text
    Literal,        // a text or number literal
    Element,        // pops the index: the element's text
    TargetElement,  // pops the index: the element the assignment writes
    Binary,         // a two-operand operator
    Not,
    Negate,
    Call,     // pops the arguments: a call of a script function
    Builtin,  // pops the arguments: a call of a built-in that borrows them
    // A plain name that names a whole, non-empty array: argument 0 of a built-in that borrows it.
    ArrayVariable,
    // In a number plan's own steps only: the element at the index a variable holds.
    VariableElement,
    // In a quick run's own steps only: a variable, a number literal and "+", "-" or "*".
    VariableArithmetic,
};

enum class QuickTarget : uint8_t {
    None,     // the expression's value is the result
    Name,     // "name = value"
    Element,  // "name[index] = value"
    Append,   // "name = name & value": the value is appended where the variable lives
};

struct QuickStep {
    QuickKind kind = QuickKind::Literal;
    ValueOperator op = ValueOperator::None;
    uint16_t step = 0;                         // the step it comes from
    uint16_t args = 0;                         // a call's arguments
    uint16_t function = 0;                     // a call's name in QuickPlan::functions
    uint16_t index = 0;                        // a variable element's index variable (its step)
    mutable KnownFunction known;               // the function the call found
    const BuiltinFunction* builtin = nullptr;  // the built-in a Builtin step calls
    bool numeric = false;                      // a number literal, whose number is kept
    double number = 0;
};

// A value on the quick stack: a text (its own, or a view of a variable, element or literal)
// and, once read or computed, its number. A computed number (a whole one, or a fraction that
// reads back as itself) has no text until one is asked for; it is then written exactly as the
// full evaluation writes it. After a call a value
// may also be held as the whole record the full evaluation would hold (a call's result, a name
// or element read the full way), so that what it passes on is that record.
struct QuickValue {
    const char* data = nullptr;
    size_t size = 0;
    double number = 0;
    bool hasText = false;
    bool hasNumber = false;
    bool numericText = false;  // the text is known to read as a number (literal or computed)
    bool borrowed = false;     // the text is a variable's or an element's, read where it lives
    bool held = false;         // the value is the record below, text and all
    WholeDigits digits;        // the text of a whole number written for it
    std::string own;
    VariableRecord record;

    void view(const std::string& text) {
        data = text.data();
        size = text.size();
        hasText = true;
        hasNumber = false;
        numericText = false;
        borrowed = false;
        held = false;
    }
    void borrow(const std::string& text) {
        view(text);
        borrowed = true;
    }
    // A variable's value: its number alone when it has no text yet, else its text where it
    // lives, with the number when that is known.
    void read(const ValueText& value) {
        double known = 0;
        if (value.unwrittenNumber(known)) {
            number = known;
            hasNumber = true;
            hasText = false;
            numericText = true;
            borrowed = false;
            held = false;
            return;
        }
        borrow(value);
        if (value.number(known)) {
            number = known;
            hasNumber = true;
            numericText = true;
        }
    }
    void hold(VariableRecord&& full) {
        record = std::move(full);
        holdRecord();
    }
    // The value is the record, put in place already.
    void holdRecord() {
        double known = 0;
        if (record.Value.unwrittenNumber(known)) {
            number = known;
            hasNumber = true;
            hasText = false;
            numericText = true;
            borrowed = false;
        } else {
            view(record.Value);
        }
        held = true;
    }
    // A borrowed text becomes the value's own, before a call can change where it lives.
    void keep() {
        if (!borrowed) return;
        own.assign(data, size);
        data = own.data();
        borrowed = false;
    }
    // The record the full evaluation would hold for this value: a plain value with its text
    // stands for a scalar variable's copy wherever the record goes (an argument, an index, the
    // source of an assignment).
    VariableRecord take() {
        VariableRecord out;
        takeInto(out);
        return out;
    }
    // take, into a record made empty.
    void takeInto(VariableRecord& out) {
        if (held) {
            held = false;
            out = std::move(record);
            return;
        }
        if (!hasText) {
            out.Value.setNumber(number);
            return;
        }
        const std::string_view t = text();
        out.Value.assign(t.data(), t.size());
    }
    std::string_view text() {
        if (!hasText) {
            if (IsShortWhole(number)) {
                const std::string_view written = digits.write(number);
                data = written.data();
                size = written.size();
            } else {
                writeFraction();
            }
            hasText = true;
        }
        return {data, size};
    }
    [[gnu::noinline]] void writeFraction() {
        own = NumberToText(number);
        data = own.data();
        size = own.size();
    }
    double value() {
        if (!hasNumber) {
            number = NumericValue(std::string_view(data, size));
            hasNumber = true;
        }
        return number;
    }
    bool readsAsNumber() { return numericText || IsNumericText(text()); }
    // A computed number, as the full evaluation would write it and read it back.
    // A whole number of fewer than 16 digits, the commonest, goes without a call.
    void setNumber(double x) {
        if (IsShortWhole(x)) {
            number = x + 0.0;  // "-0" is written "0", which reads back as 0
            numericText = true;
            borrowed = false;
            held = false;
            hasNumber = true;
            hasText = false;
            return;
        }
        setOtherNumber(x);
    }
    // A fraction keeps the number its text reads back as, the text unwritten.
    [[gnu::noinline]] void setOtherNumber(double x) {
        if (!std::isfinite(x)) raiseOverflow();
        numericText = true;
        borrowed = false;
        held = false;
        double back = 0;
        if (ReadBackNumber(x, back)) {
            number = back + 0.0;
            hasNumber = true;
            hasText = false;
            return;
        }
        own = NumberToText(x);
        data = own.data();
        size = own.size();
        hasText = true;
        hasNumber = false;
    }
    void setTruth(bool holds) { setNumber(holds ? 1 : 0); }
    // Moves the text to its own storage, with room for more.
    std::string& ownText() {
        if (!hasText || data != own.data()) {
            const std::string_view t = text();
            if (t.data() != own.data()) own.assign(t.data(), t.size());
        }
        return own;
    }
};

// The stacks of the quick runs: one for the plans that call nothing, which never run inside one
// another, and one per level of the calling plans under way, since a call's body runs quick
// expressions of its own while the caller's values wait.
struct QuickStore {
    std::vector<QuickValue> plain;
    // A level stays where it is while deeper ones are added.
    struct Level {
        std::vector<QuickValue> values;
        std::vector<VariableRecord> arguments;  // a call's, kept for their storage
        VariableRecord target;                  // the place an assignment writes
    };
    std::vector<std::unique_ptr<Level>> levels;
    size_t calling = 0;  // levels in use
    // The result of a built-in that borrows: such a call runs nothing else meanwhile.
    VariableRecord builtinResult;
};

struct QuickPlan {
    std::vector<QuickStep> steps;
    std::vector<std::string> functions;  // the names of the script functions called
    QuickTarget target = QuickTarget::None;
    uint16_t targetStep = 0;  // the target's name step (Name, Append)
    size_t depth = 0;         // values on the stack at most
    bool calls = false;       // calls a script function
    bool arrays = false;      // a built-in reads a whole array where it lives
    bool lone = false;        // a literal alone, whose value is its text
    // Operands that are variables or number literals, and operators on numbers, with at most a
    // name to assign to: run on the numbers alone while every operand has one and every result
    // is a whole number.
    bool numbers = false;
    // The steps a number plan runs: an element whose index is a variable is one step, and the
    // target element of "name[variable] = ..." is taken before them.
    std::vector<QuickStep> numberSteps;
    // The steps a quick run runs: a variable, a number literal and its "+", "-" or "*" are one.
    std::vector<QuickStep> runSteps;
    bool targetAtVariable = false;
    uint16_t targetArray = 0;  // the target element's step and its index variable's
    uint16_t targetIndex = 0;
    bool pair = false;  // a number plan of two operands and their operator
    // A pair whose first operand is the variable it is assigned to ("n = n + 1").
    bool pairOnTarget = false;
    // A pair and a third operand with its operator ("n % 2 == 0"), assigned at most to a name.
    bool triple = false;
    // A number plan of one variable ("return n"), whose number passes on as it is.
    bool copy = false;
    // Two operands, each a variable or a text literal that reads as no number, compared: run
    // on their texts while neither reads as a number.
    bool textPair = false;
    // An append of one literal or variable ("s = s & t").
    bool appendOne = false;
};

// The most arguments a built-in call of a quick run borrows.
constexpr size_t kBorrowedMost = 4;

// The most values a number plan keeps on its stack.
constexpr size_t kNumbersDepth = 8;

}  // namespace zoq
