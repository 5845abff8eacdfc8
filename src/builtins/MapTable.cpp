#include "builtins/MapTable.h"

#include "Fault.h"

namespace zoq {

void Map::set(const std::string& key, const std::string& value) {
    const auto found = slots_.find(key);
    if (found != slots_.end()) {
        entries_[found->second].value = value;
        return;
    }
    entries_.push_back({key, value, true});
    try {
        slots_.emplace(key, entries_.size() - 1);
    } catch (const Fault&) {
        entries_.pop_back();  // the memory limit refused the index: the map stays as it was
        throw;
    }
}

const std::string* Map::find(const std::string& key) const {
    const auto found = slots_.find(key);
    return found == slots_.end() ? nullptr : &entries_[found->second].value;
}

bool Map::erase(const std::string& key) {
    const auto found = slots_.find(key);
    if (found == slots_.end()) return false;
    Entry& entry = entries_[found->second];
    entry.live = false;
    entry.key = std::string();
    entry.value = std::string();
    slots_.erase(found);
    if (entries_.size() > 2 * slots_.size() + 16) squeeze();
    return true;
}

// Moves the live entries together, in their order, and points the index at their new places.
void Map::squeeze() {
    size_t to = 0;
    for (size_t from = 0; from < entries_.size(); ++from) {
        if (!entries_[from].live) continue;
        if (to != from) entries_[to] = std::move(entries_[from]);
        slots_.find(entries_[to].key)->second = to;
        ++to;
    }
    entries_.resize(to);
}

std::vector<std::string> Map::keys() const {
    std::vector<std::string> keys;
    keys.reserve(slots_.size());
    for (const Entry& entry : entries_) {
        if (entry.live) keys.push_back(entry.key);
    }
    return keys;
}

Map& MapTable::at(const std::string& name) {
    return maps_[name];
}

const Map* MapTable::find(const std::string& name) const {
    const auto found = maps_.find(name);
    return found == maps_.end() ? nullptr : &found->second;
}

Map* MapTable::find(const std::string& name) {
    const auto found = maps_.find(name);
    return found == maps_.end() ? nullptr : &found->second;
}

void MapTable::clear(const std::string& name) {
    maps_.erase(name);
}

}  // namespace zoq
