/*
 * Works out a converted expression by replaying its plan over a stack of QuickValue, then makes
 * the assignment at the end, if there is one. RunQuick is the way in: it tries the narrower
 * runners that the plan's flags name and otherwise builds a QuickRun, as it does at once for a
 * plan that calls. There run passes the plan's steps to step in order, and write stores what they
 * leave on the stack. The member called_ divides a run in two: before the first call a false lets
 * the full evaluation start over, afterwards names and elements are read the full way and faults
 * are rethrown.
 */
#include "quick/Run.h"

#include "expression/ElementAccess.h"
#include "expression/Evaluator.h"
#include "expression/Stack.h"
#include "quick/Numbers.h"
#include "quick/Places.h"
#include "quick/Quick.h"
#include "quick/TextSteps.h"
#include "variables/Variables.h"

namespace zoq::quick {

namespace {

// The sum, difference or product of a number known already and y, as binary computes it; false
// for any other operator.
inline bool knownArithmetic(ValueOperator op, QuickValue& a, double y) {
    // The default leaves a untouched, so the caller can still hand the same pair to binary.
    switch (op) {
        case ValueOperator::Add:
            a.setNumber(a.number + y);
            return true;
        case ValueOperator::Subtract:
            a.setNumber(a.number - y);
            return true;
        case ValueOperator::Multiply:
            a.setNumber(a.number * y);
            return true;
        default:
            return false;
    }
}

}  // namespace

// A push fills *top_ and then advances it, a unary step rewrites top_[-1], and Binary lowers top_
// first and leaves its result in the lower slot: 2 and 3 under Subtract become -1 where the 2 was.
// No step tests the depth; they rely on StackFrame having made room for plan.depth values.
inline bool QuickRun::step(const QuickStep& q) {
    const Step& s = steps_[q.step];
    switch (q.kind) {
        case QuickKind::Variable: {
            if (const VariableRecord* v = scalarOf(rt_, s)) {
                (top_++)->read(v->Value);
                return true;
            }
            // Starting over is possible only while no call has run; after one it would run the
            // call a second time.
            if (!called_) return false;
            readFully(s);
            return true;
        }
        case QuickKind::Literal: {
            QuickValue& v = *top_++;
            v.view(s.text);
            if (q.numeric) {
                v.number = q.number;
                v.hasNumber = true;
                v.numericText = true;
            }
            return true;
        }
        case QuickKind::Element: {
            QuickValue& index = top_[-1];
            ElementPlace place;
            if (!index.held && elementOf(rt_, s, index, place)) {
                index.borrow(place.array->Elements.at(place.index));
                return true;
            }
            if (!called_) return false;
            elementFully(s, index);
            return true;
        }
        case QuickKind::TargetElement:
            // The index leaves the stack here, and its place waits in target_ until write stores
            // the value.
            --top_;
            return elementOf(rt_, s, *top_, target_);
        case QuickKind::Binary: {
            --top_;
            QuickValue& a = top_[-1];
            QuickValue& b = *top_;
            // The hasNumber tests come first because knownArithmetic uses both numbers without
            // looking at the texts.
            if (!a.hasNumber || !b.hasNumber || !knownArithmetic(q.op, a, b.number)) {
                binary(q.op, a, b);
            }
            return true;
        }
        case QuickKind::Not: {
            QuickValue& v = top_[-1];
            v.setTruth(v.value() == 0);
            return true;
        }
        case QuickKind::Negate: {
            QuickValue& v = top_[-1];
            v.setNumber(-v.value());
            return true;
        }
        case QuickKind::Call:
            call(q);
            return true;
        case QuickKind::Builtin:
            builtin(q);
            return true;
        case QuickKind::ArrayVariable: {
            // The built-in that takes it reads the array itself; its value is its text.
            const VariableRecord* array = arrayOf(rt_, s);
            if (!array || array->UpperBound < 0) return false;
            (top_++)->borrow(array->Value);
            return true;
        }
        case QuickKind::VariableArithmetic: {
            // The three steps in one: a number the variable holds takes the operator at once.
            if (const VariableRecord* v = scalarOf(rt_, s)) {
                QuickValue& a = *top_;
                a.read(v->Value);
                if (a.hasNumber) {
                    ++top_;
                    knownArithmetic(q.op, a, q.number);  // one of the three, as fused
                    return true;
                }
                ++top_;
            } else {
                if (!called_) return false;
                readFully(s);
            }
            // The fused step is taken apart again: the literal, found through q.index, goes above
            // the variable's value and binary joins the two. The step grows the stack by one in
            // the end but needs two slots for a moment, so the plan's depth has to cover both.
            QuickValue& literal = *top_++;
            literal.view(steps_[q.index].text);
            literal.number = q.number;
            literal.hasNumber = true;
            literal.numericText = true;
            --top_;
            binary(q.op, top_[-1], *top_);
            return true;
        }
        case QuickKind::VariableElement:  // only number plans run it
            break;
    }
    return false;
}

void QuickRun::readFully(const Step& s) {
    const int32_t slot = SlotOfName(rt_, s);
    top_->hold(slot == -1 ? GetVariable(rt_, s.text)
                          : rt_.VariableTable[static_cast<size_t>(slot)]);
    ++top_;
}

// The index is taken out of its slot before the element goes into that same slot, so the stack
// keeps its height.
void QuickRun::elementFully(const Step& s, QuickValue& index) {
    index.hold(ReadElement(rt_, s.text, index.take()));
}

// The target of "name = ..." in a calling plan, taken before anything runs as the full
// evaluation takes it: the variable's place, or inside a function its own frame.
bool QuickRun::holdTarget() {
    const Step& s = steps_[plan_.targetStep];
    const int32_t slot = SlotOfName(rt_, s);
    if (slot != -1) {
        targetRecord_ = &values_.target();
        // The copy lies in this run's own level of the store, so targetRecord_ stays valid
        // whatever the calls do to VariableTable or to the list of levels.
        CopyPlace(*targetRecord_, rt_.VariableTable[static_cast<size_t>(slot)]);
        return true;
    }
    // With no slot, the one name still accepted is the running function's own, whose place is the
    // frame at CallDepth.
    if (!IsOwnFunctionName(rt_, s.text)) {
        return false;
    }
    targetRecord_ = &values_.target();
    CopyPlace(*targetRecord_, rt_.CallStack[static_cast<size_t>(rt_.CallDepth)]);
    return true;
}

inline bool QuickRun::write(QuickValue& v) {
    if (plan_.calls) {
        if (plan_.target == QuickTarget::None) return true;
        // A number computed here, or a call's result that is one, goes to its place without a
        // record of its own.
        if (!v.held && !v.hasText && IsShortWhole(v.number) &&
            AssignWholeNumber(rt_, *targetRecord_, v.number)) {
            return true;
        }
        double whole = 0;
        // IsArray with ElementIndex -1 marks a whole array, which has to go through AssignRecord;
        // a record of a single element may take this shorter way.
        if (v.held && !(v.record.IsArray && v.record.ElementIndex == -1) &&
            v.record.Value.unwritten(whole) && AssignWholeNumber(rt_, *targetRecord_, whole)) {
            v.held = false;
            return true;
        }
        // A record held (a call's result) is the source where it lies.
        VariableRecord taken;
        VariableRecord* source = &taken;
        if (v.held) {
            v.held = false;
            source = &v.record;
        } else {
            v.takeInto(taken);
        }
        // Only a whole array takes its Elements along; from any other record they are dropped
        // before the move.
        if (!(source->IsArray && source->ElementIndex == -1)) source->Elements.clear();
        AssignRecord(rt_, *targetRecord_, std::move(*source));
        return true;
    }
    switch (plan_.target) {
        case QuickTarget::None:
            return true;
        case QuickTarget::Name: {
            // The variable is looked up only now, after the steps, and a null still comes before
            // anything has been stored.
            VariableRecord* home = nameTarget(rt_, steps_[plan_.targetStep]);
            if (!home) return false;
            store(home->Value, v);
            return true;
        }
        case QuickTarget::Element:
            // Relies on a TargetElement step having filled target_ earlier in the same run.
            store(target_.array->Elements.mutableAt(target_.index), v);
            return true;
        case QuickTarget::Append:
            // Here the stack holds a row of pieces rather than one result: with three values left,
            // v is the third and &v + 1 the end of the row.
            return appendPieces(rt_, steps_[plan_.targetStep], values_.base(), &v + 1);
    }
    return false;
}

// A result comes back in one of two forms: as number, with known set and value left as it was, or
// as text in value. A caller that passes number must therefore look at known before it reads
// value.
bool QuickRun::run(std::string& value, KnownNumber* number) {
    try {
        if (plan_.calls && plan_.target == QuickTarget::Name && !holdTarget()) return false;
        for (const QuickStep& q : plan_.runSteps) {
            if (!step(q)) return false;
        }
        QuickValue& result = top_[-1];
        if (plan_.target != QuickTarget::None) {
            if (!write(result)) return false;
            value.clear();
        } else if (number && !result.hasText && IsShortWhole(result.number)) {
            number->value = result.number;
            number->known = true;
        } else {
            const std::string_view t = result.text();
            value.assign(t.data(), t.size());
        }
    } catch (const Fault&) {
        // call sets called_ before it enters a script function, so a fault raised inside that
        // function is rethrown too.
        if (called_) throw;
        return false;
    }
    return true;
}

}  // namespace zoq::quick

namespace zoq {

using namespace quick;

QuickStore* MakeQuickStore() {
    return new QuickStore();
}

void QuickStoreDeleter::operator()(QuickStore* store) const {
    delete store;
}

// The pool may hold at most kStackPoolLimit - 2 stacks on entry, so the two that PoolHold adds
// just reach the limit. A special runner that returns false passes the plan on to the tests after
// it, which is sound only while a refusal changes nothing.
bool RunQuick(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
              std::string& value, KnownNumber* number) {
    // The full evaluation holds two stacks of the pool while it runs.
    if (!rt.caches.enabled || rt.StackPoolSize >= kStackPoolLimit - 1) return false;
    // A plan that calls is none of the shapes below.
    if (plan.calls) {
        // Being a local, the hold gives its two stacks back even when run rethrows a fault.
        PoolHold hold(rt);
        return QuickRun(rt, plan, steps).run(value, number);
    }
    if (plan.lone) {
        value = steps[plan.steps[0].step].text;
        return true;
    }
    // A copy plan that runCopy refuses does not try runNumbers; it goes straight on to the text
    // shapes and the stack.
    if (plan.copy) {
        if (runCopy(rt, plan, steps, &value, number)) return true;
    } else if (plan.numbers && runNumbers(rt, plan, steps, value, number)) {
        return true;
    }
    if (plan.textPair && runTextPair(rt, plan, steps, value, number)) return true;
    if (plan.appendOne && runAppend(rt, plan, steps)) {
        value.clear();
        return true;
    }
    return QuickRun(rt, plan, steps).run(value, number);
}

}  // namespace zoq
