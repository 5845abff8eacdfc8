/*
 * Each lookup first brings the map level with the table, so code that alters the table must keep
 * its count and changes right.
 */
#include "functions/FunctionIndex.h"

#include "Runtime.h"
#include "variables/Text.h"

namespace zoq {

void FunctionIndex::catchUp(const std::vector<FunctionRecord>& table, int32_t count,
                            uint32_t changes) {
    // One removal and two additions since the last look give 3 changes but a count up by 1, which
    // forces a rebuild.
    const bool onlyAdded = data_ == table.data() && count >= counted_ &&
                           changes - changes_ == static_cast<uint32_t>(count - counted_);
    if (!onlyAdded) {
        first_.clear();
        counted_ = 0;
    }
    // emplace keeps the entry already there, so the lowest index wins among equal names.
    for (int32_t i = counted_ + 1; i <= count; ++i)
        first_.emplace(lowerText(table[static_cast<size_t>(i)].Name), i);
    counted_ = count;
    changes_ = changes;
    data_ = table.data();
}

int32_t FunctionIndex::find(const std::vector<FunctionRecord>& table, int32_t count,
                            uint32_t changes, std::string_view name) {
    if (count != counted_ || changes != changes_ || data_ != table.data())
        catchUp(table, count, changes);
    key_.assign(name);
    for (char& c : key_)
        c = lowerChar(c);
    const auto found = first_.find(key_);
    return found == first_.end() ? -1 : found->second;
}

}  // namespace zoq
