// The function table's names, so that a lookup by name costs a hash instead of a walk over every
// entry: a script of ten thousand functions would otherwise link in time that grows with the
// square of its size, and every call of a late function walk past all the earlier ones. The
// index follows the table by its count and its changes: the linker's additions are taken in one
// by one, and any other change builds it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zoq {

struct FunctionRecord;

class FunctionIndex {
  public:
    // The lowest entry from 1 to count whose name matches in any case; -1 when none. changes is
    // the table's count of entries added or removed.
    int32_t find(const std::vector<FunctionRecord>& table, int32_t count, uint32_t changes,
                 std::string_view name);

  private:
    void catchUp(const std::vector<FunctionRecord>& table, int32_t count, uint32_t changes);

    std::unordered_map<std::string, int32_t> first_;  // keys in lower case
    int32_t counted_ = 0;                             // entries 1 to counted_ are in
    uint32_t changes_ = 0;                            // the table's changes when it held them
    const FunctionRecord* data_ = nullptr;            // the table they were taken from
    std::string key_;
};

}  // namespace zoq
