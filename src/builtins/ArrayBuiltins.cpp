// The array built-ins: searches and a random pick in an array, the tests on a variable named by
// the argument, and the functions that make arrays (split, dsplit, array). Elements compare as
// texts without regard to the case of ASCII letters; 1 and 1.0 differ.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/Random.h"
#include "interpreter/Scanning.h"
#include "variables/Text.h"

namespace zoq {

namespace {

using args::List;

// The lowest index of each element's text in ASCII lower case: two texts compare equal when
// their lower case is the same.
struct LoweredIndex final : ElementLookup {
    std::unordered_map<std::string, int32_t> lowest;
};

// An array that two searches met unchanged gets an index, which answers the searches after them
// until the elements change. Only an array whose elements are as many as its bound says: any
// other is scanned as far as it goes.
const LoweredIndex* indexOfElements(const VariableRecord& array) {
    const ElementList& elements = array.Elements;
    if (array.UpperBound < 0 || elements.size() != int64_t{array.UpperBound} + 1) return nullptr;
    if (const auto* kept = dynamic_cast<const LoweredIndex*>(elements.lookup())) return kept;
    if (elements.countSearch() < 2) return nullptr;
    auto index = std::make_unique<LoweredIndex>();
    index->lowest.reserve(static_cast<size_t>(elements.size()));
    for (int32_t i = 0; i <= array.UpperBound; ++i)
        index->lowest.emplace(lowerAscii(elements.at(i)), i);
    const LoweredIndex* made = index.get();
    elements.keepLookup(std::move(index));
    return made;
}

// The lowest index whose element equals the text, -1 when none.
int32_t indexOf(const VariableRecord& array, std::string_view wanted) {
    if (const LoweredIndex* index = indexOfElements(array)) {
        const auto found = index->lowest.find(lowerAscii(wanted));
        return found == index->lowest.end() ? -1 : found->second;
    }
    for (int32_t i = 0; i <= array.UpperBound; ++i) {
        if (equalsNoCaseAscii(array.Elements.at(i), wanted)) return i;
    }
    return -1;
}

void inarray(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::nonEmptyArray(rt, a, "inarray")) return;
    args::truth(r, indexOf(a[0], args::text(a, 1)) != -1);
}

void find_element(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::nonEmptyArray(rt, a, "find_element")) return;
    args::integerText(r, indexOf(a[0], args::text(a, 1)));
}

// A random index, not an element; the generator is not reseeded.
void rnd_element(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::nonEmptyArray(rt, a, "rndelement")) return;
    args::integerText(r, RandomIndex(NextRandom(rt), a[0].UpperBound));
}

void isarray(Runtime& rt, const List& a, VariableRecord& r) {
    const VariableRecord* v = args::namedVariable(rt, a, 0);
    if (v) args::truth(r, v->IsArray != 0);
}

void isempty(Runtime& rt, const List& a, VariableRecord& r) {
    const VariableRecord* v = args::namedVariable(rt, a, 0);
    if (v) args::truth(r, v->IsArray != 0 ? v->UpperBound == -1 : v->Value.empty());
}

// A scalar is reported and still gives its upper bound, 0. A quick run lends the array itself.
void ubound(Runtime& rt, const List& a, VariableRecord& r) {
    const VariableRecord* v = a.borrowed() ? &a[0] : args::namedVariable(rt, a, 0);
    if (!v) return;
    const int32_t upper = v->UpperBound;
    if (v->IsArray == 0) {
        ReportError(rt, kind::RunTime,
                    "Variable type mismatch: \r\n" + v->Name + ": darray <-> dvar",
                    rt.ScanPosition);
    }
    args::integerText(r, upper);
}

void join(Runtime& rt, const List& a, VariableRecord& r) {
    if (!args::nonEmptyArray(rt, a, "join")) return;
    const VariableRecord& array = a[0];
    const std::string& between = args::textOf(a, 1);
    int64_t length = int64_t{array.UpperBound} * static_cast<int64_t>(between.size());
    for (int32_t i = 0; i <= array.UpperBound; ++i)
        length += static_cast<int64_t>(array.Elements.at(i).size());
    args::checkLength(length);
    for (int32_t i = 0; i <= array.UpperBound; ++i) {
        if (i > 0) r.Value += between;
        r.Value += array.Elements.at(i);
    }
}

// At most limit pieces, the last holding the rest unsplit; -1 is no limit. More pieces than an
// array holds stop the split at once, before they take the memory.
std::vector<std::string> splitText(const std::string& text, const std::string& separator,
                                   int32_t limit) {
    std::vector<std::string> pieces;
    if (text.empty() || limit == 0) return pieces;
    size_t from = 0;
    size_t at = separator.empty() ? std::string::npos : text.find(separator);
    while (at != std::string::npos &&
           (limit < 0 || static_cast<int64_t>(pieces.size()) + 1 < limit)) {
        if (pieces.size() + 2 > args::kMaxElements) raiseOverflow();  // this piece and the last
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
        at = text.find(separator, from);
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

void split(Runtime&, const List& a, VariableRecord& r) {
    const int32_t limit = a.size() == 3 ? args::limit(a, 2) : -1;
    args::arrayResult(r, splitText(args::textOf(a, 0), args::textOf(a, 1), limit));
}

// Separators inside double quotes or parentheses do not split; empty pieces are dropped. An
// empty separator splits nowhere.
void dsplit(Runtime& rt, const List& a, VariableRecord& r) {
    const std::string& text = args::textOf(a, 0);
    const std::string& separator = args::textOf(a, 1);
    if (separator.empty()) {
        args::arrayResult(
            r, text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text});
        return;
    }
    args::arrayResult(r, SplitArguments(rt, text, separator));
}

// One element per argument; a whole array is reported and gives its (empty) value. An element
// reference is a value like any other.
void array(Runtime& rt, const List& a, VariableRecord& r) {
    std::vector<std::string> elements;
    for (size_t i = 0; i < a.size(); ++i) {
        const VariableRecord& argument = a[i];
        if (args::isWholeArray(argument)) {
            ReportError(rt, kind::RunTime,
                        "Type mismatch: \r\n" + argument.Name + ": dvar <-> darray",
                        rt.ScanPosition);
        }
        elements.push_back(argument.Value);
    }
    if (elements.empty()) elements.emplace_back();
    args::arrayResult(r, std::move(elements));
}

const BuiltinFunction arraylib[] = {
    {"inarray", 2, 2, inarray, true, true},
    {"find_element", 2, 2, find_element, true, true},
    {"rnd_element", 1, 1, rnd_element},
    {"isarray", 1, 1, isarray},
    {"isempty", 1, 1, isempty},
    {"ubound", 1, 1, ubound, true, true},
    {"join", 2, 2, join},
    {"split", 2, 3, split},
    {"dsplit", 2, 2, dsplit},
    {"array", 0, kAnyNumber, array},
};

}  // namespace

std::span<const BuiltinFunction> ArrayBuiltins() {
    return arraylib;
}

}  // namespace zoq
