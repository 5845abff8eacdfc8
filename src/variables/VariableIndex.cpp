/*
 * Tracks which slots hold which variable name and answers which slot a caller sees: the lowest one
 * owned by its pid or by -1, the globals' pid. The same facts are kept three ways, as holders
 * sorted by pid and slot under the lower-cased name, as sorted slots under the pid, and as a
 * record under the slot itself, so add and forget must change them together. Both also raise
 * generation_ and the name's own change count, by which remembered answers are known to be out of
 * date.
 */
#include "variables/VariableIndex.h"

#include <algorithm>
#include <array>

#include "variables/Text.h"

namespace zoq {

namespace {

// Orders by pid, then slot. The first holder of a pid is therefore its lowest slot, and the
// globals at -1 come ahead of the calls' ids from 0 up.
bool before(int32_t pid, int32_t slot, int32_t otherPid, int32_t otherSlot) {
    return pid < otherPid || (pid == otherPid && slot < otherSlot);
}

// The list must be sorted already; a value it holds is not added again.
template <typename List>
[[gnu::noinline]] void insertInside(List& list, int32_t value) {
    auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) list.insert(at, value);
}

// A value that is not in the list is passed over, so erasing twice does no harm.
template <typename List>
[[gnu::noinline]] void eraseInside(List& list, int32_t value) {
    auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at != list.end() && *at == value) list.erase(at);
}

// Most values come and go at the end of their lists, which is looked at first.
inline void insertSorted(std::vector<int32_t>& list, int32_t value) {
    const size_t size = list.size();
    if (size == 0 || list.back() < value) {
        list.push_back(value);
        return;
    }
    // Just below the last: a call's second slot, taken below its first.
    if (list.back() > value && (size == 1 || list[size - 2] < value)) {
        const int32_t last = list.back();
        list.back() = value;
        list.push_back(last);
        return;
    }
    // Left are values deeper in the list and ones already there: 8 into {3, 8} gets here and
    // changes nothing.
    insertInside(list, value);
}

inline void eraseSorted(std::vector<int32_t>& list, int32_t value) {
    if (list.empty()) return;
    if (list.back() == value) {
        list.pop_back();
        return;
    }
    eraseInside(list, value);
}

// lowerChar of every byte, read from a table: keys are made on every lookup.
const std::array<char, 256>& lowerTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = lowerChar(static_cast<char>(c));
        return t;
    }();
    return table;
}

}  // namespace

// The result refers to the shared key_, which the next call overwrites: use it before making
// another key.
const std::string& VariableIndex::keyOf(const std::string& name) const {
    const auto& lower = lowerTable();
    key_.assign(name);
    for (char& c : key_)
        c = lower[static_cast<unsigned char>(c)];
    return key_;
}

std::vector<int32_t>& VariableIndex::slotsOfNewPid(int32_t pid) {
    if (pid < -1) return otherPids_[pid];
    const size_t at = static_cast<size_t>(pid + 1);
    // For a pid that has no place yet: with pid 63, at is 64 and the size becomes 128, enough for
    // the pids up to 126. For a pid far inside the range, this resize would cut lists off.
    pids_.resize(at + 64);  // ids grow by one with every call
    return pids_[at];
}

const std::vector<int32_t>* VariableIndex::findSlotsOfOtherPid(int32_t pid) const {
    auto found = otherPids_.find(pid);
    return found == otherPids_.end() ? nullptr : &found->second;
}

void VariableIndex::add(const std::string& name, int32_t pid, int32_t slot) {
    add(entryFor(name), pid, slot);
}

void VariableIndex::add(Holders& holders, int32_t pid, int32_t slot) {
    ++generation_;
    ++holders.changes;
    auto& byPid = holders.byPid;
    // Whatever was noted for an earlier addition no longer holds once another slot joins the name.
    holders.addedAt = 0;
    if (byPid.empty() || before(byPid.back().pid, byPid.back().slot, pid, slot)) {
        // The first slot of a call above every other: what it sees is this slot or a global's.
        if (pid > -1 && (byPid.empty() || byPid.back().pid < pid) &&
            (byPid.empty() || byPid.front().pid >= -1)) {
            rememberAdded(holders, pid, slot);
        }
        byPid.push_back(Holder{pid, slot});
    } else {
        // A holder equal to the last one also comes here, is found and is not inserted twice.
        auto at = std::lower_bound(
            byPid.begin(), byPid.end(), Holder{pid, slot},
            [](const Holder& a, const Holder& b) { return before(a.pid, a.slot, b.pid, b.slot); });
        if (at == byPid.end() || at->pid != pid || at->slot != slot) {
            byPid.insert(at, Holder{pid, slot});
        }
    }
    std::vector<int32_t>& owned = slotsOfPid(pid);
    // A pid's first slot takes over the storage of a list that forget emptied, which spares an
    // allocation.
    if (owned.capacity() == 0 && !spareLists_.empty()) {
        owned = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    insertSorted(owned, slot);
    if (slots_.size() <= static_cast<size_t>(slot)) slots_.resize(static_cast<size_t>(slot) + 1);
    SlotUse& use = slots_[static_cast<size_t>(slot)];
    use.used = true;
    use.pid = pid;
    // removeSlot later reaches the name through this pointer, so the Holders must stay at its
    // address while the slot is in use.
    use.holders = &holders;
    markUsed(slot);
}

void VariableIndex::remove(const std::string& name, int32_t pid, int32_t slot) {
    auto found = names_.find(keyOf(name));
    forget(found == names_.end() ? nullptr : &found->second, pid, slot);
}

void VariableIndex::removeSlot(int32_t slot) {
    if (static_cast<size_t>(slot) >= slots_.size()) return;
    const SlotUse& use = slots_[static_cast<size_t>(slot)];
    if (use.used) forget(use.holders, use.pid, slot);
}

// holders may be null, for a name that is not indexed; the slot is still cleared. With taken set,
// the pid's own list is left as it is. free_ is not touched here in either case.
void VariableIndex::forget(Holders* holders, int32_t pid, int32_t slot, bool taken) {
    ++generation_;
    if (holders) {
        ++holders->changes;
        auto& byPid = holders->byPid;
        if (!byPid.empty() && byPid.back().pid == pid && byPid.back().slot == slot) {
            byPid.pop_back();
        } else {
            auto at = std::lower_bound(byPid.begin(), byPid.end(), Holder{pid, slot},
                                       [](const Holder& a, const Holder& b) {
                                           return before(a.pid, a.slot, b.pid, b.slot);
                                       });
            if (at != byPid.end() && at->pid == pid && at->slot == slot) byPid.erase(at);
        }
    }
    if (!taken) {
        std::vector<int32_t>& owned = slotsOfPid(pid);
        eraseSorted(owned, slot);
        if (owned.empty() && owned.capacity() > 0) spareLists_.push_back(std::move(owned));
    }
    // The record's pid and holders stay behind, so they mean something only while used is set.
    if (static_cast<size_t>(slot) < slots_.size()) slots_[static_cast<size_t>(slot)].used = false;
}

// Gives a place from 0 to 15: "count" has 5 characters and ends in 116, so 155 + 116 = 271 falls
// on 15. The name must not be empty, which lowestVisible checks first.
size_t VariableIndex::rememberedAt(const std::string& name) const {
    return (name.size() * 31 + static_cast<unsigned char>(name.back())) % 16;
}

int32_t VariableIndex::lowestVisible(const std::string& name, int32_t pid) const {
    if (!remembering_ || name.empty()) return lookupVisible(name, pid);
    Remembered& seen = remembered_[rememberedAt(name)];
    // An equal generation means no slot of whatever name was added or forgotten since. The full
    // name is compared because different names can share a place, where the later one replaces the
    // earlier. A remembered -1 counts as an answer too.
    if (seen.generation == generation_ && seen.pid == pid && seen.name == name) return seen.slot;
    const int32_t slot = lookupVisible(name, pid);
    seen = {generation_, pid, slot, name};
    return slot;
}

int32_t VariableIndex::lookupVisible(const std::string& name, int32_t pid) const {
    auto found = names_.find(keyOf(name));
    if (found == names_.end()) return -1;
    return lowestVisibleIn(found->second, pid);
}

// Makes an entry without holders when the name is new, so a caller can keep hold of it before a
// variable exists.
VariableIndex::Holders& VariableIndex::entryFor(const std::string& name) {
    return names_.try_emplace(keyOf(name)).first->second;
}

// The running call's id is the highest in most lists and the globals' the lowest, so both ends
// are looked at before a search.
int32_t VariableIndex::lowestVisibleIn(const Holders& holders, int32_t pid) const {
    const auto& byPid = holders.byPid;
    if (byPid.empty()) return -1;
    const auto firstOf = [&byPid](int32_t owner) -> int32_t {
        auto at = std::lower_bound(byPid.begin(), byPid.end(), owner,
                                   [](const Holder& h, int32_t p) { return h.pid < p; });
        return at != byPid.end() && at->pid == owner ? at->slot : int32_t{-1};
    };
    int32_t best = -1;
    // Take the holders (-1,4), (3,9), (5,2), (5,7). Pid 5 starts with the global 4, walks back
    // from the end to (5,2) and gets 2. Pid 3 finds its own 9 by search, but the global 4 is
    // lower. Pid 6 is above the last holder, so it gets 4 without a search.
    if (byPid.front().pid == -1) {
        best = byPid.front().slot;
    } else if (byPid.front().pid < -1) {
        best = firstOf(-1);
    }
    if (pid == -1) return best;
    int32_t own = -1;
    if (byPid.back().pid == pid) {
        size_t at = byPid.size() - 1;
        while (at > 0 && byPid[at - 1].pid == pid)
            --at;
        own = byPid[at].slot;
    } else if (byPid.back().pid > pid) {
        own = firstOf(pid);
    }
    if (own != -1 && (best == -1 || own < best)) best = own;
    return best;
}

// Asked only when a name is not visible, to tell why: a scan of its holders.
int32_t VariableIndex::highest(const std::string& name) const {
    // The entry outlives its last holder, as forget empties the list but keeps the name, so a name
    // that is found can still give -1.
    auto found = names_.find(keyOf(name));
    if (found == names_.end()) return -1;
    int32_t top = -1;
    for (const Holder& h : found->second.byPid)
        top = std::max(top, h.slot);
    return top;
}

// Returns a copy, so a caller can remove slots while walking through it.
std::vector<int32_t> VariableIndex::slotsOf(int32_t pid) const {
    const std::vector<int32_t>* slots = findSlotsOfPid(pid);
    return slots ? *slots : std::vector<int32_t>();
}

void VariableIndex::markFreeInside(int32_t slot) {
    insertInside(free_, slot);
}

void VariableIndex::markUsedInside(int32_t slot) {
    eraseInside(free_, slot);
}

void VariableIndex::truncate(int32_t count) {
    // Slot count itself stays: with 8 records and a count of 5, slots 7 and 6 go, in that order.
    // Working downwards takes the highest slots first, which tend to be at the ends of their
    // lists. The comparison comes before the decrement, so an empty slots_ ends the loop at once.
    for (size_t slot = slots_.size();
         slot-- > static_cast<size_t>(std::max<int32_t>(count, 0)) + 1;) {
        removeSlot(static_cast<int32_t>(slot));
    }
    // free_ is sorted, so the slots above count are all at its end: {2, 6, 7} with a count of 5
    // leaves {2}.
    while (!free_.empty() && free_.back() > count)
        free_.pop_back();
}

int32_t RememberedSlot::lookUp(VariableIndex& index, const std::string& name, int32_t asking) {
    // The name is looked up once; later calls go by the kept entry and ignore name, so one
    // RememberedSlot must serve a single name and index.
    if (!entry) entry = &index.entryFor(trimBlanks(name));
    // The change count is stored along with the pid and slot it belongs to; once the entry's count
    // differs, the slot may be out of date.
    changes = entry->changes;
    pid = asking;
    slot = index.lowestVisibleIn(*entry, asking);
    return slot;
}

}  // namespace zoq
