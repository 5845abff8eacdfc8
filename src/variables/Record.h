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

// What a search keeps beside elements that have not changed since it was made (the array
// built-ins' index of their texts): any change of the elements drops it.
struct ElementLookup {
    virtual ~ElementLookup() = default;
};

class ElementList {
  public:
    int64_t size() const { return data_ ? static_cast<int64_t>(data_->elements.size()) : 0; }
    bool empty() const { return size() == 0; }
    // Element i (0-based); subscript-out-of-range fault outside.
    const std::string& at(int64_t i) const {
        if (i < 0 || i >= size()) outOfRange();
        return data_->elements[static_cast<size_t>(i)];
    }
    // Writable element i; the list is unshared first. Fault outside.
    std::string& mutableAt(int64_t i) {
        if (i < 0 || i >= size()) outOfRange();
        if (data_.use_count() > 1) {
            unshare();
        } else {
            data_->changed();
        }
        return data_->elements[static_cast<size_t>(i)];
    }
    // Resize to n elements (n <= 0 drops them all), keeping the first ones; new ones are empty.
    void resize(int64_t n);
    void assign(int64_t n, const std::string& value);
    void clear() { data_.reset(); }
    void push_back(std::string value);
    const std::vector<std::string>* raw() const { return data_ ? &data_->elements : nullptr; }

    // The lookup kept beside these elements; null when none is.
    const ElementLookup* lookup() const { return data_ ? data_->lookup.get() : nullptr; }
    // Counts a search of these elements: how many have met them as they are, this one too.
    uint32_t countSearch() const { return data_ ? ++data_->searches : 0; }
    void keepLookup(std::unique_ptr<const ElementLookup> lookup) const {
        if (data_) data_->lookup = std::move(lookup);
    }

  private:
    // Copies of a list share its elements until one of them changes them.
    struct Shared {
        std::vector<std::string> elements;
        mutable std::unique_ptr<const ElementLookup> lookup;
        mutable uint32_t searches = 0;
        void changed() {
            if (lookup || searches != 0) forget();
        }
        void forget() {
            lookup.reset();
            searches = 0;
        }
    };
    [[noreturn]] static void outOfRange();
    // Makes the elements this list's own, and forgets what was kept of them.
    void unshare();
    std::shared_ptr<Shared> data_;
};

// CreateVariable (takeSlot), a call's new frame (pushFrame) and MakeEmpty reset each field of a
// reused record by name, and a call's return (popFrame) hands each field of its frame on: a new
// field is reset and handed on there too.
struct VariableRecord {
    std::string Name;
    ValueText Value;
    std::string Owner;
    int32_t Pid = 0;
    int16_t IsArray = 0;  // -1 for an array, 0 for a scalar
    ElementList Elements;
    int32_t ElementIndex = 0;  // -1: the whole array; 0 or more: that element
    int32_t UpperBound = 0;    // -1 for an empty array; 0 for a scalar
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
