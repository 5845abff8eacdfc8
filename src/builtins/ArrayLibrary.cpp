// The array functions of the library: a sorted copy, a reversed copy and a slice. Each makes a
// new array and leaves its argument as it was. An element reference such as `a[1]` stands for
// its whole array, as it does for the array built-ins.
#include <algorithm>
#include <string>
#include <vector>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"

namespace zoq {

namespace {

using args::List;

enum class Order { Text, Number, NoCase };

// The options after the array, in any order: at most one of "text", "number", "nocase", and
// "desc". Any other word, or a word twice, is an invalid argument.
struct SortOptions {
    Order order = Order::Text;
    bool descending = false;
};

SortOptions sortOptions(const List& a) {
    SortOptions options;
    bool ordered = false;
    for (size_t i = 1; i < a.size(); ++i) {
        const std::string& word = args::textOf(a, i);
        if (word == "desc" && !options.descending) {
            options.descending = true;
        } else if (!ordered && (word == "text" || word == "number" || word == "nocase")) {
            ordered = true;
            options.order =
                word == "text" ? Order::Text : (word == "number" ? Order::Number : Order::NoCase);
        } else {
            raiseInvalidArgument();
        }
    }
    return options;
}

// The code of a byte with A-Z taken as a-z.
unsigned char folded(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 'A' && code <= 'Z' ? static_cast<unsigned char>(code + ('a' - 'A')) : code;
}

// Ascending comparisons; equal elements keep their order (the sort is stable) either way.
bool lessNoCase(const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return folded(p) < folded(q); });
}

// Text order is byte order: the bytes compare as the codes 0 to 255.
bool lessText(const std::string& x, const std::string& y) {
    return std::string_view(x) < std::string_view(y);
}

std::vector<std::string> sortedByNumber(std::vector<std::string> all, bool descending) {
    std::vector<std::pair<double, size_t>> keys;
    keys.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        keys.emplace_back(StrictNumber(all[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& x, const auto& y) {
        return descending ? y.first < x.first : x.first < y.first;
    });
    std::vector<std::string> sorted;
    sorted.reserve(all.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(all[key.second]));
    return sorted;
}

// sort(array[, "text"|"number"|"nocase"][, "desc"]): a new array, stable; "text" when no order
// is named. In "number" order every element must read as a number.
void sort(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::anyArray(rt, a, "sort")) return;
    const SortOptions options = sortOptions(a);
    std::vector<std::string> all = args::elements(a[0]);
    if (options.order == Order::Number) {
        args::arrayResult(r, sortedByNumber(std::move(all), options.descending));
        return;
    }
    const auto less = options.order == Order::Text ? lessText : lessNoCase;
    std::stable_sort(all.begin(), all.end(), [&](const std::string& x, const std::string& y) {
        return options.descending ? less(y, x) : less(x, y);
    });
    args::arrayResult(r, std::move(all));
}

void reverse(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::anyArray(rt, a, "reverse")) return;
    std::vector<std::string> all = args::elements(a[0]);
    std::reverse(all.begin(), all.end());
    args::arrayResult(r, std::move(all));
}

// slice(array, first, count): at most count elements from index first (counted from 0); fewer,
// or none, where the array ends first.
void slice(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::anyArray(rt, a, "slice")) return;
    const int64_t first = args::count(a, 1);
    const int64_t count = args::count(a, 2);
    const int64_t size = int64_t{a[0].UpperBound} + 1;
    std::vector<std::string> part;
    for (int64_t i = first; i < size && i < first + count; ++i)
        part.push_back(a[0].Elements.at(i));
    args::arrayResult(r, std::move(part));
}

const BuiltinFunction arraylibrary[] = {
    {"sort", 1, 3, sort},
    {"reverse", 1, 1, reverse},
    {"slice", 3, 3, slice},
};

}  // namespace

std::span<const BuiltinFunction> ArrayLibrary() {
    return arraylibrary;
}

}  // namespace zoq
