#include "expression/Stack.h"

namespace zoq {

EvaluationStack::EvaluationStack(Runtime& rt) : rt_(rt) {
    if (rt_.StackPoolSize >= kStackPoolLimit) raiseOverflow();
    ++rt_.StackPoolSize;
}

EvaluationStack::~EvaluationStack() {
    --rt_.StackPoolSize;
}

void EvaluationStack::pushValue(std::string value) {
    StackEntry entry;
    entry.record.Value = std::move(value);
    entries_.push(std::move(entry));
}

void EvaluationStack::pushMarker(std::string marker) {
    StackEntry entry;
    entry.record.Value = std::move(marker);
    entry.marker = true;
    entries_.push(std::move(entry));
}

void EvaluationStack::pushRecord(VariableRecord record) {
    entries_.push(StackEntry{std::move(record), false});
}

std::string EvaluationStack::popValue() {
    return std::move(entries_.pop().record.Value);
}

VariableRecord EvaluationStack::popRecord() {
    return std::move(entries_.pop().record);
}

bool EvaluationStack::topIsMarker(std::string_view marker) const {
    if (entries_.empty()) return false;
    const StackEntry& entry = entries_.top();
    return entry.marker && entry.record.Value == marker;
}

}  // namespace zoq
