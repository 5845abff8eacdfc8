// The map functions of the library: texts by text key in maps reached by name and living for
// the run (Runtime::maps). A map that was never set, or was cleared, reads as an empty one.
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/MapTable.h"

namespace zoq {

namespace {

using args::List;

// map_set(map, key, value): the value is a text; a whole array is none.
void map_set(Runtime& rt, const List& a, VariableRecord&) {
    if (args::isWholeArray(a[2])) raiseTypeMismatch();
    rt.maps.at(args::textOf(a, 0)).set(args::textOf(a, 1), args::textOf(a, 2));
}

// map_get(map, key[, default]): a missing key gives the default, or the empty text.
void map_get(Runtime& rt, const List& a, VariableRecord& r) {
    const Map* map = rt.maps.find(args::textOf(a, 0));
    const std::string* value = map ? map->find(args::textOf(a, 1)) : nullptr;
    if (value) {
        r.Value = *value;
    } else if (a.size() == 3) {
        r.Value = args::textOf(a, 2);
    }
}

void map_has(Runtime& rt, const List& a, VariableRecord& r) {
    const Map* map = rt.maps.find(args::textOf(a, 0));
    args::truth(r, map && map->find(args::textOf(a, 1)));
}

// map_delete(map, key): 1 when the key was there.
void map_delete(Runtime& rt, const List& a, VariableRecord& r) {
    Map* map = rt.maps.find(args::textOf(a, 0));
    args::truth(r, map && map->erase(args::textOf(a, 1)));
}

void map_count(Runtime& rt, const List& a, VariableRecord& r) {
    const Map* map = rt.maps.find(args::textOf(a, 0));
    args::integerText(r, map ? static_cast<int64_t>(map->size()) : 0);
}

// map_keys(map): an array of the keys in the order of their first setting.
void map_keys(Runtime& rt, const List& a, VariableRecord& r) {
    const Map* map = rt.maps.find(args::textOf(a, 0));
    args::arrayResult(r, map ? map->keys() : std::vector<std::string>{});
}

void map_clear(Runtime& rt, const List& a, VariableRecord&) {
    rt.maps.clear(args::textOf(a, 0));
}

const BuiltinFunction maplibrary[] = {
    {"map_set", 3, 3, map_set},       {"map_get", 2, 3, map_get},     {"map_has", 2, 2, map_has},
    {"map_delete", 2, 2, map_delete}, {"map_count", 1, 1, map_count}, {"map_keys", 1, 1, map_keys},
    {"map_clear", 1, 1, map_clear},
};

}  // namespace

std::span<const BuiltinFunction> MapLibrary() {
    return maplibrary;
}

}  // namespace zoq
