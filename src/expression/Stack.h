// The stacks the expression engine works on. The RPN conversion keeps its pending operators and
// open brackets on a stack of texts; the evaluator keeps its operands, and the arguments of the
// call it is about to make, on stacks of records. A stack belongs to the conversion or evaluation
// that creates it and goes away with it, also when a fault unwinds through it, so that nested
// evaluations (a call whose body evaluates further expressions) always release theirs first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Fault.h"
#include "Runtime.h"
#include "variables/Text.h"

namespace zoq {

// Entries one stack holds at most, and evaluation stacks alive at once; one more is an overflow.
inline constexpr int32_t kStackEntryLimit = INT32_MAX;
inline constexpr int32_t kStackPoolLimit = INT32_MAX;

// A stack with the entry limit: popping or looking at an empty one is a subscript fault, which is
// how an unmatched ")" or an operator without operands surfaces when nothing more specific does.
template <typename Entry>
class BoundedStack {
  public:
    void push(Entry entry) {
        if (count() >= kStackEntryLimit) raiseOverflow();
        if (entries_.capacity() == 0) entries_.reserve(8);
        entries_.push_back(std::move(entry));
    }
    // A new entry at the top, default-constructed, to be filled in place.
    Entry& emplace() {
        if (count() >= kStackEntryLimit) raiseOverflow();
        if (entries_.capacity() == 0) entries_.reserve(8);
        return entries_.emplace_back();
    }
    Entry pop() {
        if (entries_.empty()) raiseSubscriptOutOfRange();
        Entry entry = std::move(entries_.back());
        entries_.pop_back();
        return entry;
    }
    // The top entry, to be moved from, and its removal.
    Entry& topToTake() {
        if (entries_.empty()) raiseSubscriptOutOfRange();
        return entries_.back();
    }
    void drop() { entries_.pop_back(); }
    const Entry& top() const {
        if (entries_.empty()) raiseSubscriptOutOfRange();
        return entries_.back();
    }
    bool empty() const { return entries_.empty(); }
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // Entry i from the bottom, and the stack cut back to its n lowest entries.
    Entry& at(size_t i) { return entries_[i]; }
    void truncate(size_t n) { entries_.resize(n); }
    void clear() { entries_.clear(); }
    // Storage handed in and taken back, so that it can serve the next stack.
    void adopt(std::vector<Entry>&& storage) { entries_ = std::move(storage); }
    std::vector<Entry> release() {
        entries_.clear();
        return std::move(entries_);
    }

  private:
    std::vector<Entry> entries_;
};

// One entry of an evaluation stack. An entry with an empty Name is a plain value; a named one
// stands for a variable, an element or a call frame and carries what an assignment needs to write
// it back. Markers are flagged, so that an argument whose text happens to be ")" or "]" is never
// taken for the start of a call's arguments or of an element's index.
struct StackEntry {
    VariableRecord record;
    bool marker = false;
    // A variable read in place: set only for an operand that an operator takes before anything
    // else can run, so the variable cannot change in between. Reading the entry copies it.
    const VariableRecord* borrowed = nullptr;
};

// An operator's operand: its own text, or the text of a variable read in place.
class Operand {
  public:
    explicit Operand(std::string own) : own_(std::move(own)) {}
    explicit Operand(const std::string* view) : view_(view) {}
    const std::string& text() const { return view_ ? *view_ : own_; }
    std::string take() { return view_ ? *view_ : std::move(own_); }

  private:
    std::string own_;
    const std::string* view_ = nullptr;
};

// What an assignment's target holds of its variable: everything but the value, which it is
// about to replace.
VariableRecord TargetOf(const VariableRecord& record);
// Of the record, into target, what an assignment reads of its target: the name and where the
// value lives (TargetOf is this with the owner and the elements).
inline void CopyPlace(VariableRecord& target, const VariableRecord& record) {
    assignText(target.Name, record.Name);
    target.Pid = record.Pid;
    target.IsArray = record.IsArray;
    target.ElementIndex = record.ElementIndex;
    target.UpperBound = record.UpperBound;
    target.Slot = record.Slot;
    target.IsReturnSlot = record.IsReturnSlot;
}

// The storage of evaluation stacks that have gone, kept for the next ones.
struct StackStore {
    std::vector<std::vector<StackEntry>> spare;
};

// An evaluation stack, counted in Runtime::StackPoolSize while it lives.
class EvaluationStack {
  public:
    explicit EvaluationStack(Runtime& rt);
    ~EvaluationStack();
    EvaluationStack(const EvaluationStack&) = delete;
    EvaluationStack& operator=(const EvaluationStack&) = delete;

    void clear() { entries_.clear(); }
    // A plain value: no name, no elements, every other field cleared.
    void pushValue(std::string value);
    // The marker ")" (start of a call's arguments) or "]" (start of an element's index).
    void pushMarker(std::string marker);
    void pushRecord(VariableRecord&& record);
    void pushRecord(const VariableRecord& record);
    // A record without its value: an assignment's target is written where it lives.
    void pushTarget(const VariableRecord& record);
    // A variable that the next operator takes, read where it lives.
    void pushBorrowed(const VariableRecord& record);
    std::string popValue();
    // The value on top, without a copy when it is a variable read in place.
    Operand popOperand();
    VariableRecord popRecord();
    const VariableRecord& top() const {
        const StackEntry& entry = entries_.top();
        return entry.borrowed ? *entry.borrowed : entry.record;
    }
    // Whether the top entry is that marker (false for an empty stack).
    bool topIsMarker(std::string_view marker) const;
    // The entries above the topmost that marker, lowest first, as popRecord gives them, with the
    // marker taken off too; with no such marker the stack empties and a subscript fault follows.
    std::vector<VariableRecord> takeAboveMarker(std::string_view marker);
    int32_t count() const { return entries_.count(); }

  private:
    Runtime& rt_;
    BoundedStack<StackEntry> entries_;
};

}  // namespace zoq
