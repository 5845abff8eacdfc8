// Building a plan: the checks the full evaluation makes of the stack's shape, made once on the
// steps, and the shapes the quick run then takes its shortcuts for.
#include <algorithm>
#include <memory>

#include "Fault.h"
#include "builtins/Builtins.h"
#include "quick/Quick.h"
#include "quick/Value.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

// The checks the full evaluation makes of the stack's shape, made once on the steps: an entry
// is a value (the step that made it) or a marker (kIndexMark, kCallMark).
constexpr int kIndexMark = -1;  // "]"
constexpr int kCallMark = -2;   // ")"

class PlanBuilder {
  public:
    explicit PlanBuilder(const std::vector<Step>& steps) : steps_(steps) {}
    std::shared_ptr<const QuickPlan> build();

  private:
    bool add(size_t i);
    bool popValue() {
        if (entries_.empty() || entries_.back() < 0) return false;
        entries_.pop_back();
        return true;
    }
    void push(int origin) {
        entries_.push_back(origin);
        plan_->depth = std::max(plan_->depth, entries_.size());
    }
    bool assign(size_t i);
    bool call(QuickStep& q, const Step& s);
    void markAppend();
    bool borrowArray(QuickStep& call, int origin);
    void fuseNumberSteps();
    void fuseRunSteps();

    const std::vector<Step>& steps_;
    std::shared_ptr<QuickPlan> plan_ = std::make_shared<QuickPlan>();
    std::vector<int> entries_;
};

bool PlanBuilder::add(size_t i) {
    const Step& s = steps_[i];
    if (s.needsTwoOperands && entries_.size() < 2) return false;
    QuickStep q;
    q.step = static_cast<uint16_t>(i);
    switch (s.kind) {
        case StepKind::Name:
            if (!s.plainName) return false;
            if (s.assignTarget) {
                if (i != 0 || IsSystemName(s.text)) return false;
                push(static_cast<int>(i));
                return true;
            }
            q.kind = QuickKind::Variable;
            push(static_cast<int>(i));
            break;
        case StepKind::Number:
            try {
                q.number = NumericValue(s.text);
                q.numeric = true;
            } catch (const Fault&) {
                return false;
            }
            [[fallthrough]];
        case StepKind::Text:
            q.kind = QuickKind::Literal;
            push(static_cast<int>(i));
            break;
        case StepKind::Value:
            if (!popValue() || !popValue()) return false;
            q.kind = QuickKind::Binary;
            q.op = s.op;
            push(static_cast<int>(i));
            break;
        case StepKind::Not:
        case StepKind::Negate:
            if (!popValue()) return false;
            q.kind = s.kind == StepKind::Not ? QuickKind::Not : QuickKind::Negate;
            push(static_cast<int>(i));
            break;
        case StepKind::Marker:
            push(s.text == "]" ? kIndexMark : kCallMark);
            return true;
        case StepKind::Call:
            if (!call(q, s)) return false;
            push(static_cast<int>(i));
            break;
        case StepKind::Element:
            if (!popValue() || entries_.empty() || entries_.back() != kIndexMark) return false;
            entries_.pop_back();
            q.kind = QuickKind::Element;
            push(static_cast<int>(i));
            break;
        case StepKind::Assign:
            return assign(i);
        default:
            return false;
    }
    plan_->steps.push_back(q);
    return true;
}

// A call: the values above its marker are its arguments. The dispatcher tries the built-in
// names first. A built-in that borrows its arguments, called with a count it accepts, runs on
// the values where they live; any other built-in (it takes records, arrays or names, or it
// reports) is left to the full evaluation. A library name may be the script's function, and
// otherwise takes values as a script function does, unless it takes an array.
bool PlanBuilder::call(QuickStep& q, const Step& s) {
    const std::string name = s.text.substr(0, s.text.size() - 1);
    const NamedBuiltin named = LookUpBuiltin(name);
    if (named.row && named.yields && TakesArrays(*named.row)) return false;
    const BuiltinFunction* builtin = named.row && !named.yields ? named.row : nullptr;
    if (builtin && !builtin->borrows) return false;
    const size_t above = entries_.size();
    size_t values = 0;
    while (!entries_.empty() && entries_.back() >= 0) {
        entries_.pop_back();
        ++values;
    }
    if (entries_.empty() || entries_.back() != kCallMark) return false;
    entries_.pop_back();
    if (builtin) {
        if (values > kBorrowedMost || !AcceptsArgumentCount(*builtin, values)) return false;
        q.kind = QuickKind::Builtin;
        q.args = static_cast<uint16_t>(values);
        q.builtin = builtin;
        return !builtin->firstArray || values == 0 || borrowArray(q, entries_[above - values]);
    }
    q.kind = QuickKind::Call;
    q.args = static_cast<uint16_t>(values);
    q.function = static_cast<uint16_t>(plan_->functions.size());
    plan_->functions.push_back(name);
    plan_->calls = true;
    return true;
}

// Argument 0 of a built-in that reads it as a whole array: a plain name, read as the array's
// record where it lives. A plan that also calls a script function is none: the call could move
// the variable before the built-in reads it.
bool PlanBuilder::borrowArray(QuickStep& call, int origin) {
    for (QuickStep& q : plan_->steps) {
        if (q.step == origin && q.kind == QuickKind::Variable) {
            q.kind = QuickKind::ArrayVariable;
            call.index = q.step;
            plan_->arrays = true;
            return true;
        }
    }
    return false;
}

// The one "=" there may be: last, with the target below the value at the bottom of the stack.
bool PlanBuilder::assign(size_t i) {
    if (i + 1 != steps_.size() || entries_.size() != 2 || entries_[0] < 0 || entries_[1] < 0) {
        return false;
    }
    const Step& bottom = steps_[static_cast<size_t>(entries_[0])];
    if (bottom.kind == StepKind::Name && bottom.assignTarget) {
        plan_->target = QuickTarget::Name;
        plan_->targetStep = 0;
    } else if (bottom.kind == StepKind::Element && !plan_->calls &&
               !IsSystemName(trimBlanks(bottom.text))) {
        plan_->target = QuickTarget::Element;
        for (QuickStep& q : plan_->steps) {
            if (q.step == entries_[0]) q.kind = QuickKind::TargetElement;
        }
    } else {
        return false;
    }
    entries_.resize(1);
    return true;
}

// "s = s & a & b ...": the first operand is the target itself, read by the same name, and each
// join whose left operand is the text joined so far takes one piece, the value of the steps
// since the last such join. The joins leave the steps: the pieces stay on the stack, in their
// order, and are appended where the variable lives once all of them are known, so that a piece
// reads the variable as it was, as the full evaluation reads it.
void PlanBuilder::markAppend() {
    auto& steps = plan_->steps;
    if (plan_->target != QuickTarget::Name || plan_->calls || steps.size() < 3) return;
    const QuickStep& first = steps.front();
    if (first.kind != QuickKind::Variable || steps_[first.step].text != steps_[0].text) return;
    std::vector<QuickStep> kept;
    size_t pieces = 0;
    size_t free = 0;  // values above the pieces, not yet joined
    size_t depth = 0;
    for (size_t k = 1; k < steps.size(); ++k) {
        const QuickStep& q = steps[k];
        switch (q.kind) {
            case QuickKind::Variable:
            case QuickKind::Literal:
            case QuickKind::ArrayVariable:
                ++free;
                break;
            case QuickKind::Binary:
                if (free == 1 && q.op == ValueOperator::Join) {
                    ++pieces;
                    free = 0;
                    continue;
                }
                if (free < 2) return;
                --free;
                break;
            case QuickKind::Builtin:
                if (free < q.args) return;
                free = free - q.args + 1;
                break;
            default:  // elements, "!" and signs take the value on top and leave one
                if (free < 1) return;
                break;
        }
        depth = std::max(depth, pieces + free);
        kept.push_back(q);
    }
    if (free != 0 || pieces == 0) return;
    steps = std::move(kept);
    plan_->depth = std::max(plan_->depth, depth);
    plan_->target = QuickTarget::Append;
}

// A variable followed by the element it indexes becomes one step; a target element indexed by a
// variable, first of all, leaves the steps.
void PlanBuilder::fuseNumberSteps() {
    const std::vector<QuickStep>& in = plan_->steps;
    std::vector<QuickStep>& out = plan_->numberSteps;
    for (size_t k = 0; k < in.size(); ++k) {
        if (in[k].kind == QuickKind::Variable && k + 1 < in.size()) {
            const QuickStep& next = in[k + 1];
            if (next.kind == QuickKind::Element) {
                QuickStep fused = next;
                fused.kind = QuickKind::VariableElement;
                fused.index = in[k].step;
                out.push_back(fused);
                ++k;
                continue;
            }
            if (next.kind == QuickKind::TargetElement && k == 0) {
                plan_->targetAtVariable = true;
                plan_->targetArray = next.step;
                plan_->targetIndex = in[k].step;
                ++k;
                continue;
            }
        }
        out.push_back(in[k]);
    }
}

// "n - 1" as one step of the quick run.
void PlanBuilder::fuseRunSteps() {
    const std::vector<QuickStep>& in = plan_->steps;
    std::vector<QuickStep>& out = plan_->runSteps;
    for (size_t k = 0; k < in.size(); ++k) {
        if (k + 2 < in.size() && in[k].kind == QuickKind::Variable &&
            in[k + 1].kind == QuickKind::Literal && in[k + 1].numeric &&
            in[k + 2].kind == QuickKind::Binary &&
            (in[k + 2].op == ValueOperator::Add || in[k + 2].op == ValueOperator::Subtract ||
             in[k + 2].op == ValueOperator::Multiply)) {
            QuickStep fused = in[k];
            fused.kind = QuickKind::VariableArithmetic;
            fused.index = in[k + 1].step;
            fused.number = in[k + 1].number;
            fused.op = in[k + 2].op;
            out.push_back(fused);
            k += 2;
            continue;
        }
        out.push_back(in[k]);
    }
}

bool isNumberPlan(const QuickPlan& plan) {
    if (plan.calls || plan.depth > kNumbersDepth || plan.steps.empty()) return false;
    if (plan.target == QuickTarget::Append) return false;
    // A variable alone, whose value passes on as it is.
    if (plan.steps.size() == 1) {
        return plan.steps[0].kind == QuickKind::Variable && plan.target != QuickTarget::Element;
    }
    // Otherwise the value is computed: an operand's text would pass on as it is written.
    switch (plan.steps.back().kind) {
        case QuickKind::Binary:
        case QuickKind::Not:
        case QuickKind::Negate:
            break;
        default:
            return false;
    }
    for (const QuickStep& q : plan.steps) {
        switch (q.kind) {
            case QuickKind::Variable:
            case QuickKind::Not:
            case QuickKind::Negate:
            case QuickKind::Element:
            case QuickKind::TargetElement:
                break;
            case QuickKind::Literal:
                if (!q.numeric) return false;
                break;
            case QuickKind::Binary:
                if (q.op == ValueOperator::Join || q.op == ValueOperator::Power) return false;
                break;
            default:
                return false;
        }
    }
    return true;
}

bool isTextOperand(const QuickStep& q, const std::vector<Step>& steps) {
    if (q.kind == QuickKind::Variable) return true;
    return q.kind == QuickKind::Literal && !q.numeric && !IsNumericText(steps[q.step].text);
}

bool isTextPair(const QuickPlan& plan, const std::vector<Step>& steps) {
    if (plan.calls || plan.target != QuickTarget::None || plan.steps.size() != 3) return false;
    switch (plan.steps[2].op) {
        case ValueOperator::Less:
        case ValueOperator::Greater:
        case ValueOperator::LessOrEqual:
        case ValueOperator::GreaterOrEqual:
        case ValueOperator::NotEqual:
        case ValueOperator::Equal:
            break;
        default:
            return false;
    }
    return plan.steps[2].kind == QuickKind::Binary && isTextOperand(plan.steps[0], steps) &&
           isTextOperand(plan.steps[1], steps);
}

std::shared_ptr<const QuickPlan> PlanBuilder::build() {
    if (steps_.empty() || steps_.size() > 256) return nullptr;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (!add(i)) return nullptr;
    }
    if (entries_.size() != 1 || entries_[0] < 0 || (plan_->arrays && plan_->calls)) return nullptr;
    markAppend();
    plan_->lone = plan_->steps.size() == 1 && plan_->steps[0].kind == QuickKind::Literal &&
                  plan_->target == QuickTarget::None;
    plan_->numbers = isNumberPlan(*plan_);
    if (plan_->numbers) fuseNumberSteps();
    fuseRunSteps();
    const auto operand = [](const QuickStep& q) {
        return q.kind == QuickKind::Variable || q.kind == QuickKind::Literal ||
               q.kind == QuickKind::VariableElement;
    };
    const std::vector<QuickStep>& ns = plan_->numberSteps;
    plan_->pair = plan_->numbers && ns.size() == 3 && operand(ns[0]) && operand(ns[1]) &&
                  ns[2].kind == QuickKind::Binary;
    plan_->copy = plan_->numbers && ns.size() == 1 && ns[0].kind == QuickKind::Variable;
    plan_->triple = plan_->numbers && ns.size() == 5 && operand(ns[0]) && operand(ns[1]) &&
                    ns[2].kind == QuickKind::Binary && operand(ns[3]) &&
                    ns[4].kind == QuickKind::Binary &&
                    (plan_->target == QuickTarget::None || plan_->target == QuickTarget::Name);
    plan_->pairOnTarget = plan_->pair && plan_->target == QuickTarget::Name &&
                          ns[0].kind == QuickKind::Variable &&
                          steps_[ns[0].step].text == steps_[plan_->targetStep].text;
    plan_->textPair = isTextPair(*plan_, steps_);
    plan_->appendOne =
        plan_->target == QuickTarget::Append && plan_->steps.size() == 1 &&
        (plan_->steps[0].kind == QuickKind::Variable || plan_->steps[0].kind == QuickKind::Literal);
    return plan_;
}

}  // namespace

std::shared_ptr<const QuickPlan> PlanQuick(const std::vector<Step>& steps) {
    return PlanBuilder(steps).build();
}

const std::string* LoneLiteral(const QuickPlan& plan, const std::vector<Step>& steps) {
    return plan.lone ? &steps[plan.steps[0].step].text : nullptr;
}

}  // namespace zoq
