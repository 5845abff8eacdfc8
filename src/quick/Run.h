// The quick run on its stack of values: the stack of one run, the steps it runs and the one
// assignment at the end. Its calls of script functions are in ScriptCalls.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime.h"
#include "expression/Evaluator.h"
#include "quick/Places.h"
#include "quick/Value.h"

namespace zoq::quick {

// The quick stack of one run. A recursion leaves its levels behind when it returns, for the next
// one of the same depth (which would otherwise make them anew on every round); one deeper than
// a few thousand calls leaves a few dozen.
class StackFrame {
  public:
    [[gnu::always_inline]] StackFrame(QuickStore& store, const QuickPlan& plan)
        : store_(store), calling_(plan.calls) {
        if (!calling_) {
            if (store_.plain.size() < plan.depth) store_.plain.resize(plan.depth);
            values_ = store_.plain.data();
            return;
        }
        const size_t level = store_.calling++;
        if (store_.levels.size() <= level) {
            store_.levels.push_back(std::make_unique<QuickStore::Level>());
        }
        QuickStore::Level& mine = *store_.levels[level];
        if (mine.values.size() < plan.depth) mine.values.resize(plan.depth);
        values_ = mine.values.data();
        arguments_ = &mine.arguments;
        target_ = &mine.target;
    }
    [[gnu::always_inline]] ~StackFrame() {
        if (!calling_) return;
        if (--store_.calling == 0 && store_.levels.size() > kLevelsKeptMost) {
            store_.levels.resize(kLevelsKept);
        }
    }
    StackFrame(const StackFrame&) = delete;
    StackFrame& operator=(const StackFrame&) = delete;
    QuickValue* base() { return values_; }
    // A calling plan's list for a call's count of arguments, each record empty. The records of
    // the last call's arguments serve again.
    std::vector<VariableRecord>& arguments(size_t count) {
        arguments_->resize(count);
        for (VariableRecord& record : *arguments_)
            MakeEmpty(record);
        return *arguments_;
    }
    // A calling plan's record of its target's place (CopyPlace sets what is read of it).
    VariableRecord& target() { return *target_; }

  private:
    static constexpr size_t kLevelsKeptMost = 4096;
    static constexpr size_t kLevelsKept = 32;
    QuickStore& store_;
    bool calling_;
    QuickValue* values_ = nullptr;
    std::vector<VariableRecord>* arguments_ = nullptr;
    VariableRecord* target_ = nullptr;
};

// While a call runs, the caller's evaluation holds two stacks of the pool, as the full one does.
class PoolHold {
  public:
    explicit PoolHold(Runtime& rt) : rt_(rt) { rt_.StackPoolSize += 2; }
    ~PoolHold() { rt_.StackPoolSize -= 2; }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;

  private:
    Runtime& rt_;
};

class QuickRun {
  public:
    QuickRun(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps)
        : rt_(rt),
          plan_(plan),
          steps_(steps),
          values_(rt.caches.quick(), plan),
          top_(values_.base()) {}
    bool run(std::string& value, KnownNumber* number);

  private:
    // step and write run from run alone, as part of it.
    [[gnu::always_inline]] bool step(const QuickStep& q);
    // After a call: a name or an element read as the full evaluation reads it.
    [[gnu::noinline]] void readFully(const Step& s);
    [[gnu::noinline]] void elementFully(const Step& s, QuickValue& index);
    [[gnu::always_inline]] bool write(QuickValue& v);
    bool holdTarget();
    void call(const QuickStep& q);
    void builtin(const QuickStep& q);

    Runtime& rt_;
    const QuickPlan& plan_;
    const std::vector<Step>& steps_;
    StackFrame values_;
    QuickValue* top_;  // one past the top value
    ElementPlace target_;
    // Once a call has run nothing can be taken back: what the quick run cannot do from then on
    // it does the full evaluation's way, and a fault goes to the caller's report.
    bool called_ = false;
    // A calling plan's target, as the full evaluation holds it.
    VariableRecord* targetRecord_ = nullptr;
};

}  // namespace zoq::quick
