// The table of built-in functions: every name the dispatcher recognises, the argument counts it
// accepts, and the function that computes its result. Names are matched exactly, so every
// built-in is written in lower case and a second spelling of a name is a row of its own.
//
// Each family file (TextBuiltins.cpp, NumberBuiltins.cpp, FileBuiltins.cpp, ArrayBuiltins.cpp,
// ConsoleBuiltins.cpp) ends with its own table; Builtins.cpp joins them.
//
// The library (TextLibrary.cpp, PatternLibrary.cpp, MathLibrary.cpp, ArrayLibrary.cpp,
// MapLibrary.cpp, ProgramLibrary.cpp) is the built-ins beyond those 56 names. Its names yield: a
// call finds the script's own function of the same name first, so that a script written before
// they existed keeps calling its own `sqrt` or `sort`.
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

// The row for one of the 56 names, compared exactly; null for any other name.
const BuiltinFunction* FindBuiltin(std::string_view name);
// The row for a name of the library, compared exactly; null for any other name.
const BuiltinFunction* FindLibraryFunction(std::string_view name);
// Either, with one lookup: the row (null for neither) and whether it is the library's.
struct NamedBuiltin {
    const BuiltinFunction* row = nullptr;
    bool yields = false;
};
NamedBuiltin LookUpBuiltin(std::string_view name);
// Whether a call with that many arguments is allowed.
bool AcceptsArgumentCount(const BuiltinFunction& builtin, size_t count);
// Every row of the 56, in the order of the family tables (for references and checks).
std::span<const BuiltinFunction> AllBuiltins();
// Every row of the library, in the order of its family tables.
std::span<const BuiltinFunction> LibraryFunctions();
// Whether the built-in only computes a value from its arguments, so that `zoq check` may run it
// while it links: files, the terminal, sockets, maps and the program's status stay untouched.
bool ComputesOnly(const BuiltinFunction& builtin);
// Whether the built-in takes an array as an argument, where an element reference such as `a[1]`
// stands for its whole array: a quick run, which reads an element as its value, leaves its calls
// to the full evaluation.
bool TakesArrays(const BuiltinFunction& builtin);

// The families' tables, each defined at the end of its own file.
std::span<const BuiltinFunction> TextBuiltins();
std::span<const BuiltinFunction> NumberBuiltins();
std::span<const BuiltinFunction> FileBuiltins();
std::span<const BuiltinFunction> ArrayBuiltins();
std::span<const BuiltinFunction> ConsoleBuiltins();
std::span<const BuiltinFunction> TextLibrary();
std::span<const BuiltinFunction> PatternLibrary();
std::span<const BuiltinFunction> MathLibrary();
std::span<const BuiltinFunction> ArrayLibrary();
std::span<const BuiltinFunction> MapLibrary();
std::span<const BuiltinFunction> ProgramLibrary();

}  // namespace zoq
