// The table of built-in functions: every name the dispatcher recognises, the argument counts it
// accepts, and the function that computes its result. Names are matched exactly, so every
// built-in is written in lower case and a second spelling of a name is a row of its own.
//
// Each family file (TextBuiltins.cpp, NumberBuiltins.cpp, FileBuiltins.cpp, ArrayBuiltins.cpp,
// ConsoleBuiltins.cpp) ends with its own table; Builtins.cpp joins them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Runtime.h"

namespace zoq {

// The result arrives as the dispatcher starts it: empty, IsArray 0, ElementIndex -1. A text
// result is its Value; an array result sets IsArray, Elements and UpperBound. Truth values may be
// written "True" and "False": the dispatcher turns them into "1" and "0".
namespace args {
class List;
}
using BuiltinCompute = void (*)(Runtime& rt, const args::List& arguments, VariableRecord& result);

inline constexpr int16_t kAnyNumber = -1;

struct BuiltinFunction {
    std::string_view name;
    int16_t minArguments;
    int16_t maxArguments;  // kAnyNumber: no upper limit
    BuiltinCompute compute;
    // It reads its arguments as values alone (no record, no array, no name), reports nothing
    // but the faults of its checks and changes nothing: a quick run may call it with the
    // values where they live.
    bool borrows = false;
    // Borrowing too, it reads its argument 0 as the record of a whole, non-empty array (which the
    // caller checked, so the built-in's own check of it reports nothing).
    bool firstArray = false;
};

// The row for a name, compared exactly; null for a name that is no built-in.
const BuiltinFunction* FindBuiltin(std::string_view name);
// Whether a call with that many arguments is allowed.
bool AcceptsArgumentCount(const BuiltinFunction& builtin, size_t count);
// Every row, in the order of the family tables (for references and checks).
std::span<const BuiltinFunction> AllBuiltins();

// The families' tables, each defined at the end of its own file.
std::span<const BuiltinFunction> TextBuiltins();
std::span<const BuiltinFunction> NumberBuiltins();
std::span<const BuiltinFunction> FileBuiltins();
std::span<const BuiltinFunction> ArrayBuiltins();
std::span<const BuiltinFunction> ConsoleBuiltins();

}  // namespace zoq
