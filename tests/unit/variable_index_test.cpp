// The variable index against a scan of the table from slot 1 upward, which is what it must
// answer: random creations (the general way and a call's inline way), freeings (one slot, or all
// of a call's) and cut-backs, with its remembered answers on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "variables/Text.h"
#include "variables/VariableIndex.h"

namespace zoq {
namespace {

// The table as a scan sees it: slot -> (name, pid).
struct ScannedTable {
    std::map<int32_t, std::pair<std::string, int16_t>> slots;
    std::set<int32_t> free;

    int32_t lowestVisible(const std::string& name, int16_t pid) const {
        for (const auto& [slot, holder] : slots) {
            if (equalsNoCase(holder.first, name) && (holder.second == pid || holder.second == -1))
                return slot;
        }
        return -1;
    }
    int32_t highest(const std::string& name) const {
        int32_t found = -1;
        for (const auto& [slot, holder] : slots) {
            if (equalsNoCase(holder.first, name)) found = slot;
        }
        return found;
    }
    std::vector<int32_t> slotsOf(int16_t pid) const {
        std::vector<int32_t> owned;
        for (const auto& [slot, holder] : slots) {
            if (holder.second == pid) owned.push_back(slot);
        }
        return owned;
    }
};

TEST(VariableIndex, AnswersAsAScanOfTheTableWould) {
    const std::vector<std::string> names = {"n", "N", "total", "Total", "i", "list", "x.y"};
    for (bool remembering : {true, false}) {
        std::mt19937 random(remembering ? 11 : 12);
        VariableIndex index;
        index.setRemembering(remembering);
        ScannedTable table;
        std::map<std::string, RememberedSlot> remembered;
        int32_t count = 0;
        for (int step = 0; step < 60000; ++step) {
            const std::string& name = names[random() % names.size()];
            const int16_t pid = static_cast<int16_t>(static_cast<int>(random() % 7) - 3);
            const auto action = random() % 10;
            if (action < 5) {
                const int32_t reused = index.highestFree();
                const int32_t slot = reused != -1 ? reused : ++count;
                // A call's slots take the inline way, which hands anything unusual to add.
                if (random() % 2) {
                    index.add(name, pid, slot);
                } else {
                    index.addToCall(index.entryFor(name), pid, slot);
                }
                table.slots[slot] = {name, pid};
                table.free.erase(slot);
            } else if (action < 9 && !table.slots.empty()) {
                auto victim = table.slots.begin();
                std::advance(victim, static_cast<long>(random() % table.slots.size()));
                const auto [slot, holder] = *victim;
                if (random() % 2) {
                    index.remove(holder.first, holder.second, slot);
                } else {
                    index.removeSlot(slot);
                }
                index.markFree(slot);
                table.slots.erase(victim);
                table.free.insert(slot);
            } else if (action == 9 && random() % 3 == 0) {
                // A call's end: every slot of the call freed at once.
                std::vector<int32_t> told;
                index.freeSlotsOf(pid, [&told](int32_t slot) { told.push_back(slot); });
                ASSERT_EQ(told, table.slotsOf(pid)) << "step " << step;
                for (int32_t slot : told) {
                    table.slots.erase(slot);
                    table.free.insert(slot);
                }
            } else if (count > 0 && random() % 20 == 0) {
                count = static_cast<int32_t>(random() % count);
                index.truncate(count);
                table.slots.erase(table.slots.upper_bound(count), table.slots.end());
                table.free.erase(table.free.upper_bound(count), table.free.end());
            }
            const std::string& asked = names[random() % names.size()];
            ASSERT_EQ(index.lowestVisible(asked, pid), table.lowestVisible(asked, pid))
                << "step " << step << ": " << asked << " for " << pid;
            // A remembered slot, asked again and again by one place, answers as a fresh lookup.
            RememberedSlot& place = remembered[asked];
            ASSERT_EQ(place.find(index, asked, pid), table.lowestVisible(asked, pid))
                << "step " << step << ": remembered " << asked << " for " << pid;
            ASSERT_EQ(index.highest(asked), table.highest(asked)) << "step " << step;
            ASSERT_EQ(index.slotsOf(pid), table.slotsOf(pid)) << "step " << step;
            const int32_t highestFree = table.free.empty() ? -1 : *table.free.rbegin();
            ASSERT_EQ(index.highestFree(), highestFree) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace zoq
