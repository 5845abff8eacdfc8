#include "variables/VariableIndex.h"

#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

const std::string& VariableIndex::keyOf(const std::string& name) const {
    key_.assign(name);
    for (char& c : key_)
        c = lowerChar(c);
    return key_;
}

void VariableIndex::add(const std::string& name, int16_t pid, int16_t slot) {
    ++generation_;
    const std::string key = lowerText(name);
    Holders& holders = names_[key];
    holders.all.insert(slot);
    holders.byPid[pid].insert(slot);
    pids_[pid].insert(slot);
    slots_[slot] = {key, pid};
    free_.erase(slot);
}

void VariableIndex::remove(const std::string& name, int16_t pid, int16_t slot) {
    ++generation_;
    const std::string key = lowerText(name);
    auto found = names_.find(key);
    if (found != names_.end()) {
        found->second.all.erase(slot);
        auto owned = found->second.byPid.find(pid);
        if (owned != found->second.byPid.end()) {
            owned->second.erase(slot);
            if (owned->second.empty()) found->second.byPid.erase(owned);
        }
        if (found->second.all.empty()) names_.erase(found);
    }
    auto pidSlots = pids_.find(pid);
    if (pidSlots != pids_.end()) {
        pidSlots->second.erase(slot);
        if (pidSlots->second.empty()) pids_.erase(pidSlots);
    }
    slots_.erase(slot);
}

int16_t VariableIndex::lowestVisible(const std::string& name, int16_t pid) const {
    auto found = names_.find(keyOf(name));
    if (found == names_.end()) return -1;
    int16_t best = -1;
    for (int16_t owner : {pid, int16_t{-1}}) {
        auto owned = found->second.byPid.find(owner);
        if (owned == found->second.byPid.end()) continue;
        const int16_t lowest = *owned->second.begin();
        if (best == -1 || lowest < best) best = lowest;
    }
    return best;
}

int16_t VariableIndex::highest(const std::string& name) const {
    auto found = names_.find(keyOf(name));
    return found == names_.end() ? int16_t{-1} : *found->second.all.rbegin();
}

std::set<int16_t> VariableIndex::slotsOf(int16_t pid) const {
    auto found = pids_.find(pid);
    return found == pids_.end() ? std::set<int16_t>() : found->second;
}

void VariableIndex::truncate(int16_t count) {
    while (!slots_.empty() && slots_.rbegin()->first > count) {
        const auto [slot, holder] = *slots_.rbegin();
        remove(holder.first, holder.second, slot);
    }
    while (!free_.empty() && *free_.rbegin() > count)
        free_.erase(std::prev(free_.end()));
}

}  // namespace zoq
