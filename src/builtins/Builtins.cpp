/*
 * Joins the families' rows into two lists, the 56 built-ins and the library, and answers questions
 * about them by name. The lists and the index over them are built on first use and then stay
 * unchanged. A lookup goes through that one index, and the two narrower finders filter its answer
 * by the yields flag. The family tests search the families' own tables instead.
 */
#include "builtins/Builtins.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace zoq {

namespace {

// Copies the rows in the order given, so a joined row has another address than its family's row.
std::vector<BuiltinFunction> joined(
    std::initializer_list<std::span<const BuiltinFunction>> families) {
    std::vector<BuiltinFunction> all;
    for (auto family : families)
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

const std::vector<BuiltinFunction>& builtinTable() {
    static const std::vector<BuiltinFunction> table = joined(
        {TextBuiltins(), NumberBuiltins(), FileBuiltins(), ArrayBuiltins(), ConsoleBuiltins()});
    return table;
}

const std::vector<BuiltinFunction>& libraryTable() {
    static const std::vector<BuiltinFunction> table =
        joined({TextLibrary(), PatternLibrary(), MathLibrary(), ArrayLibrary(), MapLibrary(),
                ProgramLibrary()});
    return table;
}

// Both tables under one index, so that a call's name is looked up once. A library name is never
// one of the 56: the 56 come first and keep their rows.
const std::unordered_map<std::string_view, NamedBuiltin>& builtinIndex() {
    // Each entry points at a row inside a list, so neither list may grow once this has run.
    static const auto index = [] {
        std::unordered_map<std::string_view, NamedBuiltin> byName;
        for (const BuiltinFunction& builtin : builtinTable())
            byName.emplace(builtin.name, NamedBuiltin{&builtin, false});
        for (const BuiltinFunction& builtin : libraryTable())
            byName.emplace(builtin.name, NamedBuiltin{&builtin, true});
        return byName;
    }();
    return index;
}

// Matches by name, not address, because callers may pass a row of a joined list, which is a copy.
bool inFamilies(const BuiltinFunction& builtin,
                std::initializer_list<std::span<const BuiltinFunction>> families) {
    return std::any_of(families.begin(), families.end(), [&](std::span<const BuiltinFunction> f) {
        return std::any_of(f.begin(), f.end(),
                           [&](const BuiltinFunction& row) { return row.name == builtin.name; });
    });
}

}  // namespace

NamedBuiltin LookUpBuiltin(std::string_view name) {
    const auto& index = builtinIndex();
    const auto found = index.find(name);
    return found == index.end() ? NamedBuiltin{} : found->second;
}

const BuiltinFunction* FindBuiltin(std::string_view name) {
    const NamedBuiltin named = LookUpBuiltin(name);
    // An unknown name has yields false and a null row, so it gives null too.
    return named.yields ? nullptr : named.row;
}

const BuiltinFunction* FindLibraryFunction(std::string_view name) {
    const NamedBuiltin named = LookUpBuiltin(name);
    return named.yields ? named.row : nullptr;
}

bool AcceptsArgumentCount(const BuiltinFunction& builtin, size_t count) {
    if (count < static_cast<size_t>(builtin.minArguments)) return false;
    // For split, with 2 and 3, one argument fails above and four fail here; array, with
    // kAnyNumber, has no upper test.
    return builtin.maxArguments == kAnyNumber || count <= static_cast<size_t>(builtin.maxArguments);
}

std::span<const BuiltinFunction> AllBuiltins() {
    return builtinTable();
}

std::span<const BuiltinFunction> LibraryFunctions() {
    return libraryTable();
}

bool ComputesOnly(const BuiltinFunction& builtin) {
    // The file, console, map and program families are left out; a new family counts as not
    // computing until listed here.
    return inFamilies(builtin, {TextBuiltins(), NumberBuiltins(), ArrayBuiltins(), TextLibrary(),
                                PatternLibrary(), MathLibrary(), ArrayLibrary()});
}

bool TakesArrays(const BuiltinFunction& builtin) {
    // Decided by family, not by row: split counts too, though it reads only texts.
    return inFamilies(builtin, {ArrayBuiltins(), ArrayLibrary()});
}

}  // namespace zoq
