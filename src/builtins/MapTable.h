// The maps of a run: tables of texts by text key, each reached by its name as files are by
// number and sockets by name, and living until the program ends. Names and keys are compared
// byte for byte. Each map keeps its keys in the order they were first set; a key set again keeps
// its place, a deleted key loses it. Every operation is O(1) on average: a deleted entry leaves
// a hole in the order, and the holes are squeezed out once they outnumber the entries. The memory
// is the process's own, so the run's memory limit counts it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zoq {

class Map {
  public:
    void set(const std::string& key, const std::string& value);
    // The value of the key; null when the map has no such key.
    const std::string* find(const std::string& key) const;
    // True when the key was there.
    bool erase(const std::string& key);
    size_t size() const { return slots_.size(); }
    // The keys in the order of their first setting.
    std::vector<std::string> keys() const;

  private:
    struct Entry {
        std::string key;
        std::string value;
        bool live = true;
    };
    void squeeze();

    std::vector<Entry> entries_;                     // in the order of first setting
    std::unordered_map<std::string, size_t> slots_;  // key -> index in entries_
};

class MapTable {
  public:
    // The map of that name, made empty when it does not exist yet.
    Map& at(const std::string& name);
    // The map of that name; null when none was ever set or it was cleared.
    const Map* find(const std::string& name) const;
    Map* find(const std::string& name);
    // Forgets the map and all it holds.
    void clear(const std::string& name);

  private:
    std::unordered_map<std::string, Map> maps_;
};

}  // namespace zoq
