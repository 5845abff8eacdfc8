// An index over the variable table, so that lookups, creation and freeing cost a logarithm
// instead of a scan of every slot: a recursion thousands of calls deep would otherwise spend its
// time walking past the same name in every other call's frame. It answers exactly what a scan
// from slot 1 upward would answer. Its lists are sorted vectors: a call adds its variables above
// every other and frees them first, so they are added and taken at the ends.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace zoq {

class VariableIndex {
  public:
    struct Holder {
        int32_t pid;
        int32_t slot;
    };
    // The holders of one name (kept when it has none left, to be used again).
    struct Holders {
        std::vector<Holder> byPid;  // sorted by pid, then slot
        uint64_t changes = 0;       // one more with every slot added or removed
        // lowestVisibleIn for the call that added the last slot, while nothing else changed: a
        // call's parameters are looked up by the same call right after it made them.
        uint64_t addedAt = 0;  // the changes it holds for; 0 when none
        int32_t addedBy = 0;
        int32_t addedVisible = -1;
    };

    void add(const std::string& name, int32_t pid, int32_t slot);
    // add, for a name whose entry the caller holds (entryFor of the same name).
    void add(Holders& holders, int32_t pid, int32_t slot);
    // add, inline for a call's slot above every holder of its name, at a slot the index has
    // seen, in a call that holds a list already or takes a spare one: a call's parameters.
    [[gnu::always_inline]] void addToCall(Holders& holders, int32_t pid, int32_t slot) {
        auto& byPid = holders.byPid;
        const size_t at = static_cast<size_t>(pid) + 1;
        if (pid < 0 || at >= pids_.size() || static_cast<size_t>(slot) >= slots_.size() ||
            byPid.size() == byPid.capacity() ||
            (!byPid.empty() && (byPid.back().pid >= pid || byPid.front().pid < -1))) {
            add(holders, pid, slot);
            return;
        }
        std::vector<int32_t>& owned = pids_[at];
        if (owned.capacity() == 0) {
            if (spareLists_.empty()) {
                add(holders, pid, slot);
                return;
            }
            owned = std::move(spareLists_.back());
            spareLists_.pop_back();
        }
        const size_t size = owned.size();
        if (size == owned.capacity()) {
            add(holders, pid, slot);
            return;
        }
        ++generation_;
        ++holders.changes;
        rememberAdded(holders, pid, slot);
        byPid.push_back(Holder{pid, slot});
        // The list stays sorted: a call's slots are most often taken each just below the one
        // before (the free slots are taken highest first), so a slot moves past the few of its
        // own call only.
        owned.push_back(slot);
        for (size_t k = size; k > 0 && owned[k - 1] > slot; --k) {
            owned[k] = owned[k - 1];
            owned[k - 1] = slot;
        }
        SlotUse& use = slots_[static_cast<size_t>(slot)];
        use.used = true;
        use.pid = pid;
        use.holders = &holders;
        markUsed(slot);
    }
    // Whether a name of the entry may be visible to pid, which holds no slot below the
    // highest of the entry's: a global holds it or pid itself (false means none can be).
    bool mayBeVisible(const Holders& holders, int32_t pid) const {
        const auto& byPid = holders.byPid;
        return !byPid.empty() && (byPid.front().pid <= -1 || byPid.back().pid >= pid);
    }
    void remove(const std::string& name, int32_t pid, int32_t slot);
    // remove of whatever the slot was added with.
    void removeSlot(int32_t slot);
    // The lowest slot holding name that pid can see (its own or a global); -1 when none.
    int32_t lowestVisible(const std::string& name, int32_t pid) const;
    // The entry of a name, made empty when the name was never added. An entry lives as long as
    // the index, so a caller may keep it and ask through it without making the name's key again.
    Holders& entryFor(const std::string& name);
    // lowestVisible of the entry's name.
    int32_t lowestVisibleIn(const Holders& holders, int32_t pid) const;
    // The highest slot holding name, whoever owns it; -1 when none.
    int32_t highest(const std::string& name) const;
    // The slots owned by pid, in ascending order (empty when none).
    std::vector<int32_t> slotsOf(int32_t pid) const;
    // Frees every slot pid owns, lowest first: each leaves the index and becomes free, and then
    // `freed` is told its number.
    template <typename Freed>
    void freeSlotsOf(int32_t pid, Freed freed) {
        std::vector<int32_t>& owned = slotsOfPid(pid);
        if (owned.empty()) return;
        // Nothing is looked up while the slots go: one change of generation covers them all.
        ++generation_;
        SlotUse* const uses = slots_.data();  // every slot of a list has its use
        for (const int32_t slot : owned) {
            SlotUse& use = uses[slot];
            if (use.used) {
                Holders* holders = use.holders;
                if (holders && !holders->byPid.empty() && holders->byPid.back().pid == use.pid &&
                    holders->byPid.back().slot == slot) {
                    ++holders->changes;
                    holders->byPid.pop_back();
                    use.used = false;
                } else {
                    forget(holders, use.pid, slot, true);
                }
            }
            markFree(slot);
            freed(slot);
        }
        owned.clear();
        // Ids are new with every call: the list's storage serves the next one.
        if (owned.capacity() > 0) spareLists_.push_back(std::move(owned));
    }
    // Whether pid owns no slot.
    bool ownsNone(int32_t pid) const {
        const std::vector<int32_t>* owned = findSlotsOfPid(pid);
        return !owned || owned->empty();
    }

    // Most slots are freed and taken again at the top of the free list.
    void markFree(int32_t slot) {
        if (free_.empty() || free_.back() < slot) {
            free_.push_back(slot);
        } else {
            markFreeInside(slot);
        }
    }
    void markUsed(int32_t slot) {
        if (free_.empty()) return;
        if (free_.back() == slot) {
            free_.pop_back();
        } else {
            markUsedInside(slot);
        }
    }
    // Whether a variable holds the slot (a freed slot keeps its record's name and owner until it
    // is taken again: nothing but the index may say whose it is).
    bool holds(int32_t slot) const {
        return slot >= 0 && static_cast<size_t>(slot) < slots_.size() &&
               slots_[static_cast<size_t>(slot)].used;
    }
    // How many slots are free.
    size_t freeCount() const { return free_.size(); }
    // The highest free slot; -1 when none.
    int32_t highestFree() const { return free_.empty() ? int32_t{-1} : free_.back(); }
    // Forgets every slot above count (the table was cut back).
    void truncate(int32_t count);
    // Whether lowestVisible remembers its last answers (off with every other cache).
    void setRemembering(bool on) { remembering_ = on; }

  private:
    // The slot a call's first slot of a name, above every other holder, lets the call see: its own
    // or a global's (the lowest of the two), remembered until the name's slots change.
    static void rememberAdded(Holders& holders, int32_t pid, int32_t slot) {
        const auto& byPid = holders.byPid;
        const int32_t global =
            !byPid.empty() && byPid.front().pid == -1 ? byPid.front().slot : int32_t{-1};
        holders.addedAt = holders.changes;
        holders.addedBy = pid;
        holders.addedVisible = global != -1 && global < slot ? global : slot;
    }
    void markFreeInside(int32_t slot);
    void markUsedInside(int32_t slot);
    const std::string& keyOf(const std::string& name) const;
    int32_t lookupVisible(const std::string& name, int32_t pid) const;
    // Takes the slot out of its name's holders and, unless its owner's list was taken, out of
    // that list (freeSlotsOf takes a call's last holder of a name inline).
    void forget(Holders* holders, int32_t pid, int32_t slot, bool taken = false);
    size_t rememberedAt(const std::string& name) const;

    struct SlotUse {
        bool used = false;
        int32_t pid = 0;
        Holders* holders = nullptr;  // the entry of the name the slot was added with
    };
    // The sorted slots of a call id.
    std::vector<int32_t>& slotsOfPid(int32_t pid) {
        const size_t at = static_cast<size_t>(pid + 1);
        if (pid >= -1 && at < pids_.size()) return pids_[at];
        return slotsOfNewPid(pid);
    }
    [[gnu::noinline]] std::vector<int32_t>& slotsOfNewPid(int32_t pid);
    const std::vector<int32_t>* findSlotsOfPid(int32_t pid) const {
        if (pid < -1) return findSlotsOfOtherPid(pid);
        const size_t at = static_cast<size_t>(pid + 1);
        return at < pids_.size() ? &pids_[at] : nullptr;
    }
    const std::vector<int32_t>* findSlotsOfOtherPid(int32_t pid) const;

    std::unordered_map<std::string, Holders> names_;  // keys in lower case
    std::vector<std::vector<int32_t>> pids_;          // by call id + 1: the globals (-1) and calls
    std::unordered_map<int32_t, std::vector<int32_t>> otherPids_;  // any id below -1
    // The storage of lists that emptied, for the next call id: ids are new with every call.
    std::vector<std::vector<int32_t>> spareLists_;
    // Sorted. A deep recursion's returns free each call's slots below those freed before, near
    // the front, where a deque takes them without moving the rest.
    std::deque<int32_t> free_;
    std::vector<SlotUse> slots_;  // by slot
    uint64_t generation_ = 0;
    mutable std::string key_;  // the lower-case key of the last lookup
    // Answers of lowestVisible under the current generation, by name as written.
    struct Remembered {
        uint64_t generation = 0;
        int32_t pid = 0;
        int32_t slot = -1;
        std::string name;
    };
    mutable Remembered remembered_[16];
    bool remembering_ = true;
};

// The slot lowestVisible gives a name, remembered with the name's entry while its slots stay the
// same (the answer depends on nothing else) and the same call asks; through the entry any later
// call finds it without making the name's key. The blanks around the name do not count, as for
// any lookup of a variable.
struct RememberedSlot {
    const VariableIndex::Holders* entry = nullptr;
    uint64_t changes = 0;
    int32_t pid = 0;
    int32_t slot = -1;

    // The slot remembered for asking while the name's slots stay the same; -1 when there is none.
    int32_t kept(int32_t asking) const {
        return entry && entry->changes == changes && pid == asking ? slot : int32_t{-1};
    }
    int32_t find(VariableIndex& index, const std::string& name, int32_t asking) {
        if (entry && entry->changes == changes && pid == asking) return slot;
        return findAgain(index, name, asking);
    }

  private:
    int32_t findAgain(VariableIndex& index, const std::string& name, int32_t asking) {
        if (entry && entry->addedAt == entry->changes && entry->addedBy == asking) {
            changes = entry->changes;
            pid = asking;
            slot = entry->addedVisible;
            return slot;
        }
        // A name nobody holds (a function's own name) is no variable for any call.
        if (entry && entry->byPid.empty()) return -1;
        return lookUp(index, name, asking);
    }
    int32_t lookUp(VariableIndex& index, const std::string& name, int32_t asking);
};

}  // namespace zoq
