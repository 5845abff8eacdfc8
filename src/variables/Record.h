// VariableRecord carries a value everywhere: a variable of the table, an entry of an evaluation
// stack, an argument or result of a built-in, a call frame. Records are values: copying one copies
// its elements. The elements are shared copy-on-write, so that copying a record to read one
// element, or passing an array along, costs nothing until someone writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "variables/ValueText.h"

namespace zoq {

class ElementList {
  public:
    int64_t size() const { return data_ ? static_cast<int64_t>(data_->size()) : 0; }
    bool empty() const { return size() == 0; }
    // Element i (0-based); subscript-out-of-range fault outside.
    const std::string& at(int64_t i) const {
        if (i < 0 || i >= size()) outOfRange();
        return (*data_)[static_cast<size_t>(i)];
    }
    // Writable element i; the list is unshared first. Fault outside.
    std::string& mutableAt(int64_t i) {
        if (i < 0 || i >= size()) outOfRange();
        if (data_.use_count() > 1) unshare();
        return (*data_)[static_cast<size_t>(i)];
    }
    // Resize to n elements (n <= 0 drops them all), keeping the first ones; new ones are empty.
    void resize(int64_t n);
    void assign(int64_t n, const std::string& value);
    void clear() { data_.reset(); }
    void push_back(std::string value);
    const std::vector<std::string>* raw() const { return data_.get(); }

  private:
    [[noreturn]] static void outOfRange();
    void unshare();
    std::shared_ptr<std::vector<std::string>> data_;
};

// CreateVariable (takeSlot), a call's new frame (pushFrame) and MakeEmpty reset each field of a
// reused record by name, and a call's return (popFrame) hands each field of its frame on: a new
// field is reset and handed on there too.
struct VariableRecord {
    std::string Name;
    ValueText Value;
    std::string Owner;
    int16_t Pid = 0;
    int16_t IsArray = 0;  // -1 for an array, 0 for a scalar
    ElementList Elements;
    int16_t ElementIndex = 0;  // -1: the whole array; 0 or more: that element
    int16_t UpperBound = 0;    // -1 for an empty array; 0 for a scalar
    int32_t Slot = 0;          // own slot in the variable table; call position in a call frame
    int16_t IsReturnSlot = 0;  // 1: the record is (a copy of) the running call's frame
};

// The record as a new one is, its texts keeping their storage.
inline void MakeEmpty(VariableRecord& record) {
    record.Name.clear();
    record.Value.clear();
    record.Owner.clear();
    record.Pid = 0;
    record.IsArray = 0;
    record.Elements.clear();
    record.ElementIndex = 0;
    record.UpperBound = 0;
    record.Slot = 0;
    record.IsReturnSlot = 0;
}

}  // namespace zoq
