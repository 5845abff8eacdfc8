/*
 * Joins the family tables into one vector on first use and finds its rows by name through a hash
 * index. The index holds pointers into that vector, so the vector must not change once built. The
 * dispatcher looks up a row, then checks its argument count before running it.
 */
#include "builtins/Builtins.h"

#include <string_view>
#include <unordered_map>

namespace zoq {

namespace {

const std::vector<BuiltinFunction>& builtinTable() {
    static const std::vector<BuiltinFunction> table = [] {
        std::vector<BuiltinFunction> all;
        for (auto family :
             {TextBuiltins(), NumberBuiltins(), FileBuiltins(), ArrayBuiltins(), ConsoleBuiltins()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return table;
}

const std::unordered_map<std::string_view, const BuiltinFunction*>& builtinIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, const BuiltinFunction*> byName;
        // emplace keeps the first row of a repeated name, so an earlier family wins.
        for (const BuiltinFunction& builtin : builtinTable())
            byName.emplace(builtin.name, &builtin);
        return byName;
    }();
    return index;
}

}  // namespace

const BuiltinFunction* FindBuiltin(std::string_view name) {
    const auto& index = builtinIndex();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

// With limits 2 and 3, as for mid, counts 2 and 3 pass; 1 and 4 fail.
bool AcceptsArgumentCount(const BuiltinFunction& builtin, size_t count) {
    if (count < static_cast<size_t>(builtin.minArguments)) return false;
    return builtin.maxArguments == kAnyNumber || count <= static_cast<size_t>(builtin.maxArguments);
}

std::span<const BuiltinFunction> AllBuiltins() {
    return builtinTable();
}

}  // namespace zoq
