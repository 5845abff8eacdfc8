/*
 * Holds the evaluator's operands and markers and hands them back in last-in order. An entry either
 * owns its record or points at a variable that lives elsewhere; the pops and takeAboveMarker hide
 * the difference, moving what the entry owns and copying or viewing what it borrows. Entry storage
 * circulates: a new stack adopts a vector from the runtime's spare list, and the destructor
 * empties it and may put it back. StackPoolSize, shared through the Runtime, goes up and down with
 * the same pair.
 */
#include "expression/Stack.h"

#include "functions/StackRoom.h"
#include "host/MemoryLimit.h"

namespace zoq {

EvaluationStack::EvaluationStack(Runtime& rt) : rt_(rt) {
    // An evaluation that evaluates itself again (rpn of its own text) nests as a call does.
    CheckStackRoom();
    // Tested before the increment: a constructor that throws runs no destructor, so nothing would
    // take the count down again.
    if (rt_.StackPoolSize >= kStackPoolLimit) raiseOverflow();
    ++rt_.StackPoolSize;
    auto& spare = rt_.caches.stacks().spare;
    if (!spare.empty()) {
        entries_.adopt(std::move(spare.back()));
        spare.pop_back();
    }
}

// Storage of a few entries goes back for the next stack; a big one is let go. Keeping it never
// fails for want of memory: a stack is let go while running out of memory unwinds through it.
EvaluationStack::~EvaluationStack() {
    // Stays in scope to the end, because push_back below may allocate and an exception leaving a
    // destructor ends the program.
    const LimitSetAside aside;
    --rt_.StackPoolSize;
    std::vector<StackEntry> storage = entries_.release();
    auto& spare = rt_.caches.stacks().spare;
    // Capacity zero means nothing was ever pushed or adopted, so there is nothing to reuse. The
    // two limits keep at most 64 vectors of 64 entries, 4096 entries in all.
    if (storage.capacity() > 0 && storage.capacity() <= 64 && spare.size() < 64) {
        spare.push_back(std::move(storage));
    }
}

void EvaluationStack::pushValue(std::string value) {
    entries_.emplace().record.Value = std::move(value);
}

void EvaluationStack::pushMarker(std::string marker) {
    StackEntry& entry = entries_.emplace();
    entry.record.Value = std::move(marker);
    entry.marker = true;
}

void EvaluationStack::pushRecord(VariableRecord&& record) {
    entries_.emplace().record = std::move(record);
}

void EvaluationStack::pushRecord(const VariableRecord& record) {
    entries_.emplace().record = record;
}

VariableRecord TargetOf(const VariableRecord& record) {
    VariableRecord target;
    CopyPlace(target, record);
    target.Owner = record.Owner;
    target.Elements = record.Elements;
    return target;
}

void EvaluationStack::pushTarget(const VariableRecord& record) {
    entries_.emplace().record = TargetOf(record);
}

void EvaluationStack::pushBorrowed(const VariableRecord& record) {
    entries_.emplace().borrowed = &record;
}

std::string EvaluationStack::popValue() {
    StackEntry& entry = entries_.topToTake();
    // The value leaves the entry before drop() destroys it. A borrowed text is copied, since the
    // variable still owns it.
    std::string value = entry.borrowed ? entry.borrowed->Value.str() : entry.record.Value.take();
    entries_.drop();
    return value;
}

Operand EvaluationStack::popOperand() {
    StackEntry& entry = entries_.topToTake();
    // A borrowed operand points at the variable's text, not into the entry, so it survives drop()
    // but must not outlive the variable.
    Operand operand =
        entry.borrowed ? Operand(&entry.borrowed->Value.str()) : Operand(entry.record.Value.take());
    entries_.drop();
    return operand;
}

VariableRecord EvaluationStack::popRecord() {
    StackEntry& entry = entries_.topToTake();
    VariableRecord record = entry.borrowed ? *entry.borrowed : std::move(entry.record);
    entries_.drop();
    return record;
}

// With a, marker, 1, 2 on the stack, the scan stops at below = 2, entries 2 and 3 are taken, and
// truncate(1) leaves only a.
std::vector<VariableRecord> EvaluationStack::takeAboveMarker(std::string_view marker) {
    size_t below = static_cast<size_t>(entries_.count());
    while (below > 0) {
        const StackEntry& entry = entries_.at(below - 1);
        if (entry.marker && entry.record.Value == marker) break;
        --below;
    }
    if (below == 0) {
        entries_.clear();
        raiseSubscriptOutOfRange();
    }
    std::vector<VariableRecord> taken;
    taken.reserve(static_cast<size_t>(entries_.count()) - below);
    for (size_t i = below; i < static_cast<size_t>(entries_.count()); ++i) {
        StackEntry& entry = entries_.at(i);
        if (entry.borrowed) {
            taken.push_back(*entry.borrowed);
        } else {
            taken.push_back(std::move(entry.record));
        }
    }
    entries_.truncate(below - 1);
    return taken;
}

bool EvaluationStack::topIsMarker(std::string_view marker) const {
    // top() raises a fault on an empty stack, so emptiness is answered first.
    if (entries_.empty()) return false;
    const StackEntry& entry = entries_.top();
    return entry.marker && entry.record.Value == marker;
}

}  // namespace zoq
