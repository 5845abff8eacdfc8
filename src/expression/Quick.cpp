#include "expression/Quick.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "Fault.h"
#include "builtins/Builtins.h"
#include "builtins/Dispatcher.h"
#include "expression/Compiled.h"
#include "expression/ElementAccess.h"
#include "expression/Evaluator.h"
#include "expression/Stack.h"
#include "functions/Calls.h"
#include "host/EndRequest.h"
#include "interpreter/Scanner.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

enum class QuickKind : uint8_t {
    Variable,       // a plain name: the variable's text
    Literal,        // a text or number literal
    Element,        // pops the index: the element's text
    TargetElement,  // pops the index: the element the assignment writes
    Binary,         // a two-operand operator
    Not,
    Negate,
    Call,  // pops the arguments: a call of a script function
    // In a number plan's own steps only: the element at the index a variable holds.
    VariableElement,
    // In a quick run's own steps only: a variable, a number literal and "+", "-" or "*".
    VariableArithmetic,
};

enum class QuickTarget : uint8_t {
    None,     // the expression's value is the result
    Name,     // "name = value"
    Element,  // "name[index] = value"
    Append,   // "name = name & value": the value is appended where the variable lives
};

struct QuickStep {
    QuickKind kind = QuickKind::Literal;
    ValueOperator op = ValueOperator::None;
    uint16_t step = 0;            // the step it comes from
    uint16_t args = 0;            // a call's arguments
    uint16_t function = 0;        // a call's name in QuickPlan::functions
    uint16_t index = 0;           // a variable element's index variable (its step)
    mutable KnownFunction known;  // the function the call found
    bool numeric = false;         // a number literal, whose number is kept
    double number = 0;
};

// A value on the quick stack: a text (its own, or a view of a variable, element or literal)
// and, once read or computed, its number. A computed whole number has no text until one is
// asked for; it is then written exactly as the full evaluation writes it. After a call a value
// may also be held as the whole record the full evaluation would hold (a call's result, a name
// or element read the full way), so that what it passes on is that record.
struct QuickValue {
    const char* data = nullptr;
    size_t size = 0;
    double number = 0;
    bool hasText = false;
    bool hasNumber = false;
    bool numericText = false;  // the text is known to read as a number (literal or computed)
    bool borrowed = false;     // the text is a variable's or an element's, read where it lives
    bool held = false;         // the value is the record below, text and all
    WholeDigits digits;        // the text of a number written for it
    std::string own;
    VariableRecord record;

    void view(const std::string& text) {
        data = text.data();
        size = text.size();
        hasText = true;
        hasNumber = false;
        numericText = false;
        borrowed = false;
        held = false;
    }
    void borrow(const std::string& text) {
        view(text);
        borrowed = true;
    }
    // A variable's value: its number alone when it has no text yet, else its text where it
    // lives, with the number when that is known.
    void read(const ValueText& value) {
        double known = 0;
        if (value.unwritten(known)) {
            number = known;
            hasNumber = true;
            hasText = false;
            numericText = true;
            borrowed = false;
            held = false;
            return;
        }
        borrow(value);
        if (value.number(known)) {
            number = known;
            hasNumber = true;
            numericText = true;
        }
    }
    void hold(VariableRecord&& full) {
        record = std::move(full);
        holdRecord();
    }
    // The value is the record, put in place already.
    void holdRecord() {
        double known = 0;
        if (record.Value.unwritten(known)) {
            number = known;
            hasNumber = true;
            hasText = false;
            numericText = true;
            borrowed = false;
        } else {
            view(record.Value);
        }
        held = true;
    }
    // A borrowed text becomes the value's own, before a call can change where it lives.
    void keep() {
        if (!borrowed) return;
        own.assign(data, size);
        data = own.data();
        borrowed = false;
    }
    // The record the full evaluation would hold for this value: a plain value with its text
    // stands for a scalar variable's copy wherever the record goes (an argument, an index, the
    // source of an assignment).
    VariableRecord take() {
        VariableRecord out;
        takeInto(out);
        return out;
    }
    // take, into a record made empty.
    void takeInto(VariableRecord& out) {
        if (held) {
            held = false;
            out = std::move(record);
            return;
        }
        if (!hasText) {
            out.Value.setWhole(number);
            return;
        }
        const std::string_view t = text();
        out.Value.assign(t.data(), t.size());
    }
    std::string_view text() {
        if (!hasText) {
            const std::string_view written = digits.write(number);
            data = written.data();
            size = written.size();
            hasText = true;
        }
        return {data, size};
    }
    double value() {
        if (!hasNumber) {
            number = NumericValue(std::string_view(data, size));
            hasNumber = true;
        }
        return number;
    }
    bool readsAsNumber() { return numericText || IsNumericText(text()); }
    // A computed number, as the full evaluation would write it and read it back.
    // A whole number of fewer than 16 digits, the commonest, goes without a call.
    void setNumber(double x) {
        if (IsShortWhole(x)) {
            number = x + 0.0;  // "-0" is written "0", which reads back as 0
            numericText = true;
            borrowed = false;
            held = false;
            hasNumber = true;
            hasText = false;
            return;
        }
        setOtherNumber(x);
    }
    [[gnu::noinline]] void setOtherNumber(double x) {
        if (!std::isfinite(x)) raiseOverflow();
        numericText = true;
        borrowed = false;
        held = false;
        own = NumberToText(x);
        data = own.data();
        size = own.size();
        hasText = true;
        hasNumber = false;
    }
    void setTruth(bool holds) { setNumber(holds ? 1 : 0); }
    // Moves the text to its own storage, with room for more.
    std::string& ownText() {
        if (!hasText || data != own.data()) {
            const std::string_view t = text();
            if (t.data() != own.data()) own.assign(t.data(), t.size());
        }
        return own;
    }
};

}  // namespace

// The stacks of the quick runs: one for the plans that call nothing, which never run inside one
// another, and one per level of the calling plans under way, since a call's body runs quick
// expressions of its own while the caller's values wait.
struct QuickStore {
    std::vector<QuickValue> plain;
    // A level stays where it is while deeper ones are added.
    struct Level {
        std::vector<QuickValue> values;
        std::vector<VariableRecord> arguments;  // a call's, kept for their storage
        VariableRecord target;                  // the place an assignment writes
    };
    std::vector<std::unique_ptr<Level>> levels;
    size_t calling = 0;  // levels in use
};

struct QuickPlan {
    std::vector<QuickStep> steps;
    std::vector<std::string> functions;  // the names of the script functions called
    QuickTarget target = QuickTarget::None;
    uint16_t targetStep = 0;  // the target's name step (Name, Append)
    size_t depth = 0;         // values on the stack at most
    bool calls = false;       // calls a script function
    bool lone = false;        // a literal alone, whose value is its text
    // Operands that are variables or number literals, and operators on numbers, with at most a
    // name to assign to: run on the numbers alone while every operand has one and every result
    // is a whole number.
    bool numbers = false;
    // The steps a number plan runs: an element whose index is a variable is one step, and the
    // target element of "name[variable] = ..." is taken before them.
    std::vector<QuickStep> numberSteps;
    // The steps a quick run runs: a variable, a number literal and its "+", "-" or "*" are one.
    std::vector<QuickStep> runSteps;
    bool targetAtVariable = false;
    uint16_t targetArray = 0;  // the target element's step and its index variable's
    uint16_t targetIndex = 0;
    bool pair = false;  // a number plan of two operands and their operator
    // A pair whose first operand is the variable it is assigned to ("n = n + 1").
    bool pairOnTarget = false;
    // A pair and a third operand with its operator ("n % 2 == 0"), assigned at most to a name.
    bool triple = false;
    // A number plan of one variable ("return n"), whose number passes on as it is.
    bool copy = false;
    // Two operands, each a variable or a text literal that reads as no number, compared: run
    // on their texts while neither reads as a number.
    bool textPair = false;
    // An append of one literal or variable ("s = s & t").
    bool appendOne = false;
};

QuickStore* MakeQuickStore() {
    return new QuickStore();
}

void QuickStoreDeleter::operator()(QuickStore* store) const {
    delete store;
}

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

// A call of a script function: the values above its marker are its arguments. The dispatcher
// tries the built-in names first; a built-in takes its arguments by name and is left to the
// full evaluation. A library name may be the script's function, and otherwise takes values as
// a script function does, unless it takes an array.
bool PlanBuilder::call(QuickStep& q, const Step& s) {
    const std::string name = s.text.substr(0, s.text.size() - 1);
    const NamedBuiltin builtin = LookUpBuiltin(name);
    if (builtin.row && (!builtin.yields || TakesArrays(*builtin.row))) return false;
    size_t values = 0;
    while (!entries_.empty() && entries_.back() >= 0) {
        entries_.pop_back();
        ++values;
    }
    if (entries_.empty() || entries_.back() != kCallMark) return false;
    entries_.pop_back();
    q.kind = QuickKind::Call;
    q.args = static_cast<uint16_t>(values);
    q.function = static_cast<uint16_t>(plan_->functions.size());
    plan_->functions.push_back(name);
    plan_->calls = true;
    return true;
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

// "s = s & value": the first operand is the target itself, read by the same name, and the steps
// between it and the join leave exactly one value, the join's right operand.
void PlanBuilder::markAppend() {
    auto& steps = plan_->steps;
    if (plan_->target != QuickTarget::Name || plan_->calls || steps.size() < 3) return;
    const QuickStep& first = steps.front();
    const QuickStep& last = steps.back();
    if (first.kind != QuickKind::Variable || last.kind != QuickKind::Binary ||
        last.op != ValueOperator::Join || steps_[first.step].text != steps_[0].text) {
        return;
    }
    size_t depth = 0;
    for (size_t k = 1; k + 1 < steps.size(); ++k) {
        switch (steps[k].kind) {
            case QuickKind::Variable:
            case QuickKind::Literal:
                ++depth;
                break;
            case QuickKind::Binary:
                if (depth < 2) return;
                --depth;
                break;
            default:  // elements, "!" and signs take the value on top and leave one
                if (depth < 1) return;
                break;
        }
    }
    if (depth != 1) return;
    steps.erase(steps.begin());
    steps.pop_back();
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

constexpr size_t kNumbersDepth = 8;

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
    if (entries_.size() != 1 || entries_[0] < 0) return nullptr;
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

// The variable of a plain name; null when it is none, or is an array.
VariableRecord* scalarOf(Runtime& rt, const Step& s) {
    const int16_t slot = SlotOfName(rt, s);
    if (slot < 1) return nullptr;
    VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    return v.IsArray ? nullptr : &v;
}

struct ElementPlace {
    VariableRecord* array = nullptr;
    int16_t index = 0;
};

// The array "name[" names: null when it is none, or the name is the function's own.
VariableRecord* arrayOf(Runtime& rt, const Step& s) {
    if (IsOwnFunctionName(rt, s.text)) {
        return nullptr;
    }
    const int16_t slot = SlotOfName(rt, s);
    if (slot < 1) return nullptr;
    VariableRecord& array = rt.VariableTable[static_cast<size_t>(slot)];
    return array.IsArray ? &array : nullptr;
}

// The element "name[index]" names, when it is one inside the array.
bool elementOf(Runtime& rt, const Step& s, QuickValue& index, ElementPlace& place) {
    VariableRecord* array = arrayOf(rt, s);
    if (!array) return false;
    const int16_t i = toInt16(index.value());
    if (i < 0 || i > array->UpperBound) return false;
    place = {array, i};
    return true;
}

// The operator applied to a and b, into a. A fault is the one the full evaluation raises at
// the same point, in the same order of reading the operands.
void binary(ValueOperator op, QuickValue& a, QuickValue& b) {
    switch (op) {
        case ValueOperator::Add:
            a.setNumber(a.value() + b.value());
            return;
        case ValueOperator::Subtract:
            a.setNumber(a.value() - b.value());
            return;
        case ValueOperator::Multiply:
            a.setNumber(a.value() * b.value());
            return;
        case ValueOperator::Divide: {
            const double divisor = b.value();
            if (divisor == 0) raiseDivisionByZero();
            a.setNumber(a.value() / divisor);
            return;
        }
        case ValueOperator::Power: {
            const double result = std::pow(a.value(), b.value());
            if (std::isnan(result)) raiseInvalidArgument();
            a.setNumber(result);
            return;
        }
        case ValueOperator::IntegerDivide:
        case ValueOperator::Modulo: {
            const int64_t dividend = toInt32(a.value());
            const int64_t divisor = toInt32(b.value());
            if (divisor == 0) raiseDivisionByZero();
            a.setNumber(static_cast<double>(
                op == ValueOperator::Modulo ? dividend % divisor : narrow32(dividend / divisor)));
            return;
        }
        case ValueOperator::Join: {
            std::string& joined = a.ownText();
            const std::string_view right = b.text();
            joined.append(right.data(), right.size());
            a.data = joined.data();
            a.size = joined.size();
            a.hasText = true;
            a.hasNumber = false;
            a.numericText = false;
            a.borrowed = false;
            a.held = false;
            return;
        }
        case ValueOperator::And:
        case ValueOperator::Or: {
            const bool left = (a.numericText ? a.value() : StrictNumber(a.text())) != 0;
            const bool right = (b.numericText ? b.value() : StrictNumber(b.text())) != 0;
            a.setTruth(op == ValueOperator::And ? left && right : left || right);
            return;
        }
        default: {
            int order = 0;
            if (a.readsAsNumber() || b.readsAsNumber()) {
                const double x = a.value();
                const double y = b.value();
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                order = a.text().compare(b.text());
            }
            a.setTruth(RelationHolds(order, op));
            return;
        }
    }
}

// Where "name = value" writes: the variable, or inside a function its own name, the call's frame.
VariableRecord* nameTarget(Runtime& rt, const Step& s) {
    const int16_t slot = SlotOfName(rt, s);
    if (slot >= 1) {
        VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
        return v.IsArray ? nullptr : &v;
    }
    if (!IsOwnFunctionName(rt, s.text)) {
        return nullptr;
    }
    VariableRecord& frame = rt.CallStack[static_cast<size_t>(rt.CallDepth)];
    return frame.IsReturnSlot && !frame.IsArray ? &frame : nullptr;
}

// "name = name & tail": the tail appended where the variable lives (a copy first when it is
// part of that text); false when the name is no place to write.
bool appendTo(Runtime& rt, const Step& target, std::string_view tail) {
    VariableRecord* home = nameTarget(rt, target);
    if (!home) return false;
    const bool inside =
        tail.data() >= home->Value.data() && tail.data() < home->Value.data() + home->Value.size();
    if (inside) {
        const std::string copy(tail);
        home->Value.append(copy);
    } else {
        home->Value.append(tail.data(), tail.size());
    }
    return true;
}

void store(std::string& home, QuickValue& v) {
    if (v.hasText && v.data == v.own.data()) {
        home.swap(v.own);
        return;
    }
    const std::string_view t = v.text();
    home.assign(t.data(), t.size());
}

// A variable keeps a computed whole number without its text.
void store(ValueText& home, QuickValue& v) {
    if (!v.hasText) {
        home.setWhole(v.number);
        return;
    }
    store(home.overwrite(), v);
}

// The quick stack of one run. A deep recursion leaves its levels behind when it returns, but
// no more than a few dozen of them.
class StackFrame {
  public:
    StackFrame(QuickStore& store, const QuickPlan& plan) : store_(store), calling_(plan.calls) {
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
    ~StackFrame() {
        if (!calling_) return;
        if (--store_.calling == 0 && store_.levels.size() > kLevelsKept) {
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
    bool step(const QuickStep& q);
    // After a call: a name or an element read as the full evaluation reads it.
    [[gnu::noinline]] void readFully(const Step& s);
    [[gnu::noinline]] void elementFully(const Step& s, QuickValue& index);
    bool write(QuickValue& v);
    bool holdTarget();
    void call(const QuickStep& q);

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

// The sum, difference or product of a number known already and y, as binary computes it; false
// for any other operator.
inline bool knownArithmetic(ValueOperator op, QuickValue& a, double y) {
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

bool QuickRun::step(const QuickStep& q) {
    const Step& s = steps_[q.step];
    switch (q.kind) {
        case QuickKind::Variable: {
            if (const VariableRecord* v = scalarOf(rt_, s)) {
                (top_++)->read(v->Value);
                return true;
            }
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
            --top_;
            return elementOf(rt_, s, *top_, target_);
        case QuickKind::Binary: {
            --top_;
            QuickValue& a = top_[-1];
            QuickValue& b = *top_;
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
    const int16_t slot = SlotOfName(rt_, s);
    top_->hold(slot == -1 ? GetVariable(rt_, s.text)
                          : rt_.VariableTable[static_cast<size_t>(slot)]);
    ++top_;
}

void QuickRun::elementFully(const Step& s, QuickValue& index) {
    index.hold(ReadElement(rt_, s.text, index.take()));
}

// A call of a leaf whose arguments are the count values at args: the result in args[0] (the
// place the call's result takes); false, having changed nothing, when the call must run.
[[gnu::noinline]] bool callLeaf(Runtime& rt, const FunctionRecord& function,
                                const std::string& name, QuickValue* args, size_t count);
constexpr uint8_t kLeafLooks = 4;  // calls that may run before a body is known to be none

// The values below the arguments stay on the stack while the call runs: their texts are taken
// out of the variables now, as the full evaluation copied them when it read them.
void QuickRun::call(const QuickStep& q) {
    QuickValue* const first = top_ - q.args;
    for (QuickValue* below = values_.base(); below < first; ++below)
        below->keep();
    if (const FunctionRecord* callee = q.known.noLeaf ? nullptr : KnownCallee(rt_, q.known)) {
        if (callee->leaf || callee->leafLooks < kLeafLooks) {
            if (callLeaf(rt_, *callee, plan_.functions[q.function], first, q.args)) {
                top_ = first + 1;
                called_ = true;
                return;
            }
        } else {
            q.known.noLeaf = true;
        }
    }
    std::vector<VariableRecord>& arguments = values_.arguments(q.args);
    VariableRecord* argument = arguments.data();
    for (QuickValue* given = first; given < top_; ++given)
        given->takeInto(*argument++);
    top_ = first;
    called_ = true;
    QuickValue& result = *top_;
    CallScriptFunction(rt_, plan_.functions[q.function], arguments, result.record, &q.known);
    result.holdRecord();
    ++top_;
}

// The target of "name = ..." in a calling plan, taken before anything runs as the full
// evaluation takes it: the variable's place, or inside a function its own frame.
bool QuickRun::holdTarget() {
    const Step& s = steps_[plan_.targetStep];
    const int16_t slot = SlotOfName(rt_, s);
    if (slot != -1) {
        targetRecord_ = &values_.target();
        CopyPlace(*targetRecord_, rt_.VariableTable[static_cast<size_t>(slot)]);
        return true;
    }
    if (!IsOwnFunctionName(rt_, s.text)) {
        return false;
    }
    targetRecord_ = &values_.target();
    CopyPlace(*targetRecord_, rt_.CallStack[static_cast<size_t>(rt_.CallDepth)]);
    return true;
}

bool QuickRun::write(QuickValue& v) {
    if (plan_.calls) {
        if (plan_.target == QuickTarget::None) return true;
        // A number computed here, or a call's result that is one, goes to its place without a
        // record of its own.
        if (!v.held && !v.hasText && AssignWholeNumber(rt_, *targetRecord_, v.number)) return true;
        double whole = 0;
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
        if (!(source->IsArray && source->ElementIndex == -1)) source->Elements.clear();
        AssignRecord(rt_, *targetRecord_, std::move(*source));
        return true;
    }
    switch (plan_.target) {
        case QuickTarget::None:
            return true;
        case QuickTarget::Name: {
            VariableRecord* home = nameTarget(rt_, steps_[plan_.targetStep]);
            if (!home) return false;
            store(home->Value, v);
            return true;
        }
        case QuickTarget::Element:
            store(target_.array->Elements.mutableAt(target_.index), v);
            return true;
        case QuickTarget::Append:
            return appendTo(rt_, steps_[plan_.targetStep], v.text());
    }
    return false;
}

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
        } else if (number && !result.hasText) {
            number->value = result.number;
            number->known = true;
        } else {
            const std::string_view t = result.text();
            value.assign(t.data(), t.size());
        }
    } catch (const Fault&) {
        if (called_) throw;
        return false;
    }
    return true;
}

// The number of a variable: false when it has none (an array, a text, no variable).
bool variableNumber(Runtime& rt, const Step& s, double& x) {
    const VariableRecord* v = scalarOf(rt, s);
    return v && v->Value.number(x);
}

bool numberElement(Runtime& rt, const Step& s, double index, ElementPlace& place);

// The number of the element at the index a variable holds, when both are plain integers.
[[gnu::noinline]] bool variableElementNumber(Runtime& rt, const QuickStep& q,
                                             const std::vector<Step>& steps, double& x) {
    double index = 0;
    ElementPlace place;
    return variableNumber(rt, steps[q.index], index) &&
           numberElement(rt, steps[q.step], index, place) &&
           PlainInteger(place.array->Elements.at(place.index), x);
}

// The number of an operand: a variable, a number literal or an element at a variable's index.
[[gnu::always_inline]] inline bool numberOperand(Runtime& rt, const QuickStep& q,
                                                 const std::vector<Step>& steps, double& x) {
    if (q.kind == QuickKind::Literal) {
        x = q.number;
        return true;
    }
    if (q.kind == QuickKind::VariableElement) return variableElementNumber(rt, q, steps, x);
    return variableNumber(rt, steps[q.step], x);
}

// The whole number op gives x and y as binary gives it; false for anything else (a fault, a
// fraction, a number too large to be written as its digits), which binary then handles.
[[gnu::always_inline]] inline bool wholeResult(ValueOperator op, double x, double y, double& r) {
    constexpr double kLow = -2147483648.0;
    constexpr double kHigh = 2147483647.0;
    switch (op) {
        case ValueOperator::Add:
            r = x + y;
            break;
        case ValueOperator::Subtract:
            r = x - y;
            break;
        case ValueOperator::Multiply:
            r = x * y;
            break;
        case ValueOperator::Divide:
            if (y == 0) return false;
            r = x / y;
            break;
        case ValueOperator::IntegerDivide:
        case ValueOperator::Modulo: {
            // Only whole operands: toInt32 rounds any other.
            if (x < kLow || x > kHigh || y < kLow || y > kHigh) return false;
            const auto dividend = static_cast<int64_t>(x);
            const auto divisor = static_cast<int64_t>(y);
            if (static_cast<double>(dividend) != x || static_cast<double>(divisor) != y ||
                divisor == 0) {
                return false;
            }
            const int64_t q = op == ValueOperator::Modulo ? dividend % divisor : dividend / divisor;
            if (q < INT32_MIN || q > INT32_MAX) return false;
            r = static_cast<double>(q);
            return true;
        }
        case ValueOperator::And:
            r = x != 0 && y != 0 ? 1 : 0;
            return true;
        case ValueOperator::Or:
            r = x != 0 || y != 0 ? 1 : 0;
            return true;
        case ValueOperator::Less:
            r = x < y ? 1 : 0;
            return true;
        case ValueOperator::Greater:
            r = x > y ? 1 : 0;
            return true;
        case ValueOperator::LessOrEqual:
            r = x <= y ? 1 : 0;
            return true;
        case ValueOperator::GreaterOrEqual:
            r = x >= y ? 1 : 0;
            return true;
        case ValueOperator::Equal:
            r = x == y ? 1 : 0;
            return true;
        case ValueOperator::NotEqual:
            r = x != y ? 1 : 0;
            return true;
        default:
            return false;
    }
    if (!IsShortWhole(r)) return false;
    r += 0.0;  // "-0" is written "0"
    return true;
}

// A step of a number plan that reads nothing: a literal, or an operator on the numbers at the
// top of the stack; false when the plan hands over, or for any other step.
[[gnu::always_inline]] inline bool numberStep(const QuickStep& q, double* stack, size_t& top) {
    switch (q.kind) {
        case QuickKind::Literal:
            stack[top++] = q.number;
            return true;
        case QuickKind::Binary:
            --top;
            return wholeResult(q.op, stack[top - 1], stack[top], stack[top - 1]);
        case QuickKind::Not:
            stack[top - 1] = stack[top - 1] == 0 ? 1 : 0;
            return true;
        case QuickKind::Negate:
            if (!IsShortWhole(stack[top - 1])) return false;
            stack[top - 1] = -stack[top - 1] + 0.0;
            return true;
        default:
            return false;
    }
}

}  // namespace

// A function whose body is one number expression assigned to its own name (or returned), reading
// nothing but its parameters and globals: what its call gives depends on the arguments' values
// and the globals alone, and nothing else can see the call's variables while it runs, so a quick
// run computes it from the values.
struct LeafBody {
    std::shared_ptr<const CompiledExpression> compiled;  // the body's statement
    // By number step: the parameter a variable step reads, or the name of the global it reads
    // (parameter -1); for any other step parameter -1 and no name.
    struct Operand {
        int8_t parameter = -1;
        const VariableIndex::Holders* global = nullptr;
    };
    std::vector<Operand> operands;
    // The names that must be no variable the call can see: its parameters' (a call would
    // report one) and its own (the statement would write there instead of to its result).
    std::vector<const VariableIndex::Holders*> names;
};

namespace {

std::shared_ptr<const LeafBody> leafOf(Runtime& rt, const FunctionRecord& function, bool& settled) {
    settled = true;
    const std::vector<Parameter>* params = PlainParameters(function);
    if (!function.bodyCache || function.ReturnsArray || !params || params->size() > 64) {
        settled = function.bodyCache && function.paramList;
        return nullptr;
    }
    int32_t position = 0;
    const BodyCache::Expression* statement =
        LoneStatementConversion(*function.bodyCache, position, settled);
    if (!statement) return nullptr;
    const CompiledExpression& compiled = *statement->compiled;
    const QuickPlan* plan = compiled.quick.get();
    if (!compiled.numberPlan || !plan || !plan->numbers || plan->target != QuickTarget::Name ||
        plan->pairOnTarget || plan->targetAtVariable) {
        return nullptr;
    }
    const std::string& target = compiled.steps[plan->targetStep].text;
    if (!equalsNoCase(target, function.Name)) return nullptr;
    auto leaf = std::make_shared<LeafBody>();
    leaf->compiled = statement->compiled;
    const VariableIndex::Holders* own = &rt.variableIndex.entryFor(trimBlanks(target));
    for (const Parameter& p : *params) {
        if (p.entry == own) return nullptr;
        for (const VariableIndex::Holders* seen : leaf->names) {
            if (seen == p.entry) return nullptr;
        }
        leaf->names.push_back(p.entry);
    }
    leaf->names.push_back(own);
    bool computes = false;
    for (const QuickStep& q : plan->numberSteps) {
        LeafBody::Operand reads;
        switch (q.kind) {
            case QuickKind::Variable: {
                const VariableIndex::Holders* name =
                    &rt.variableIndex.entryFor(trimBlanks(compiled.steps[q.step].text));
                for (size_t k = 0; k < params->size(); ++k) {
                    if ((*params)[k].entry == name) reads.parameter = static_cast<int8_t>(k);
                }
                // Any other name is a global's, if the call sees one; its own name is none.
                if (name == own) return nullptr;
                if (reads.parameter < 0) reads.global = name;
                break;
            }
            case QuickKind::Literal:
                break;
            case QuickKind::Binary:
            case QuickKind::Not:
            case QuickKind::Negate:
                computes = true;
                break;
            default:
                return nullptr;
        }
        leaf->operands.push_back(reads);
    }
    if (!computes) return nullptr;
    return leaf;
}

// The leaf the function is, once known; null while it is none or not known yet.
const LeafBody* knownLeaf(Runtime& rt, const FunctionRecord& function) {
    if (function.leaf || function.leafLooks >= kLeafLooks) return function.leaf.get();
    bool settled = true;
    function.leaf = leafOf(rt, function, settled);
    function.leafLooks = settled ? kLeafLooks : static_cast<uint8_t>(function.leafLooks + 1);
    return function.leaf.get();
}

// The number the parameter would read, given the value as its argument.
bool argumentNumber(QuickValue& v, double& x) {
    if (v.held) return v.record.Value.number(x);
    if (!v.hasText) {
        x = v.number + 0.0;
        return true;
    }
    return PlainInteger(v.text(), x);
}

// The number of the global of the name that the call pid sees, as its statement would read it.
bool globalNumber(Runtime& rt, const VariableIndex::Holders& name, int16_t pid, double& x) {
    const int16_t slot = rt.variableIndex.lowestVisibleIn(name, pid);
    if (slot < 1) return false;
    const VariableRecord& v = rt.VariableTable[static_cast<size_t>(slot)];
    return !v.IsArray && v.Value.number(x);
}

bool callLeaf(Runtime& rt, const FunctionRecord& function, const std::string& name,
              QuickValue* args, size_t count) {
    if (rt.DevMode) return false;
    const LeafBody* leaf = knownLeaf(rt, function);
    // The call's steps that could see anything: its body's scan stops, its frame's and its id's
    // limits, the variables its parameters take, and the stack its expression runs without.
    if (!leaf || count + 1 != leaf->names.size() || rt.beforeStatement || rt.FinishRequested ||
        rt.resetI || requestedEndStatus >= 0 || rt.CallDepth >= 32766 || rt.PidCounter >= 32767 ||
        rt.StackPoolSize >= kStackPoolLimit - 1 || rt.variableIndex.freeCount() < count) {
        return false;
    }
    const auto pid = static_cast<int16_t>(rt.PidCounter + 1);
    for (const VariableIndex::Holders* seen : leaf->names) {
        if (rt.variableIndex.mayBeVisible(*seen, pid)) return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const QuickValue& v = args[k];
        if (v.held && v.record.IsArray && v.record.ElementIndex == -1) return false;
    }
    const QuickPlan& plan = *leaf->compiled->quick;
    double stack[kNumbersDepth];
    size_t top = 0;
    const LeafBody::Operand* reads = leaf->operands.data();
    for (const QuickStep& q : plan.numberSteps) {
        if (q.kind == QuickKind::Variable) {
            if (reads->global ? !globalNumber(rt, *reads->global, pid, stack[top])
                              : !argumentNumber(args[reads->parameter], stack[top])) {
                return false;
            }
            ++top;
        } else if (!numberStep(q, stack, top)) {
            return false;
        }
        ++reads;
    }
    // What the call leaves: its id taken, and its frame as the result.
    const int64_t callPosition = int64_t{rt.ScanPosition} + CurrentFunctionOffset(rt);
    rt.PidCounter = pid;
    VariableRecord& result = args[0].record;
    MakeEmpty(result);
    result.Name.assign(name);
    result.Value.setWhole(stack[top - 1]);
    result.Slot = static_cast<int32_t>(callPosition);
    result.IsReturnSlot = 1;
    args[0].holdRecord();
    return true;
}

// The element at a whole index that toInt16 keeps as it is, when elementOf finds it.
bool numberElement(Runtime& rt, const Step& s, double index, ElementPlace& place) {
    if (index < 0 || index > 32767) return false;
    const auto i = static_cast<int16_t>(index);
    if (static_cast<double>(i) != index) return false;
    VariableRecord* array = arrayOf(rt, s);
    if (!array || i > array->UpperBound) return false;
    place = {array, i};
    return true;
}

// "name = name op operand" on whole numbers: the variable read first is the one written, found
// once. Reading the second operand changes nothing, and nothing here can fail for memory.
[[gnu::noinline]] bool runPairOnTarget(Runtime& rt, const QuickPlan& plan,
                                       const std::vector<Step>& steps) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    VariableRecord* home = scalarOf(rt, steps[ns[0].step]);
    double x = 0;
    double y = 0;
    if (!home || !home->Value.number(x) || !numberOperand(rt, ns[1], steps, y) ||
        !wholeResult(ns[2].op, x, y, x)) {
        return false;
    }
    home->Value.setWhole(x);
    return true;
}

// A number plan run on its numbers; false, having changed nothing, when the quick run must
// handle it.
bool runNumbers(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                std::string& value, KnownNumber* number) {
    double stack[kNumbersDepth];
    size_t top = 0;
    ElementPlace target;
    if (plan.pairOnTarget) {
        if (!runPairOnTarget(rt, plan, steps)) return false;
        value.clear();
        return true;
    }
    const std::vector<QuickStep>& ns = plan.numberSteps;
    // The target element's place is read first, as the full evaluation reads it.
    if (plan.targetAtVariable) {
        double index = 0;
        if (!variableNumber(rt, steps[plan.targetIndex], index) ||
            !numberElement(rt, steps[plan.targetArray], index, target)) {
            return false;
        }
    }
    if (plan.pair) {
        // The commonest shape, two operands and their operator, without the loop.
        if (!numberOperand(rt, ns[0], steps, stack[0]) ||
            !numberOperand(rt, ns[1], steps, stack[1]) ||
            !wholeResult(ns[2].op, stack[0], stack[1], stack[0])) {
            return false;
        }
        top = 1;
    } else if (ns.size() == 1 && ns[0].kind == QuickKind::Variable) {
        // Only a number without its text passes on as a number: a text may be written otherwise
        // ("007").
        const VariableRecord* v = scalarOf(rt, steps[ns[0].step]);
        if (!v || !v->Value.unwritten(stack[0])) return false;
        top = 1;
    }
    const bool done = top == 1;
    for (const QuickStep& q : done ? std::span<const QuickStep>() : ns) {
        switch (q.kind) {
            case QuickKind::Variable:
                if (!variableNumber(rt, steps[q.step], stack[top])) return false;
                ++top;
                break;
            case QuickKind::Literal:
            case QuickKind::Binary:
            case QuickKind::Not:
            case QuickKind::Negate:
                if (!numberStep(q, stack, top)) return false;
                break;
            case QuickKind::Element: {
                ElementPlace place;
                if (!numberElement(rt, steps[q.step], stack[top - 1], place) ||
                    !PlainInteger(place.array->Elements.at(place.index), stack[top - 1])) {
                    return false;
                }
                break;
            }
            case QuickKind::VariableElement:
                if (!variableElementNumber(rt, q, steps, stack[top])) return false;
                ++top;
                break;
            case QuickKind::TargetElement:
                --top;
                if (!numberElement(rt, steps[q.step], stack[top], target)) return false;
                break;
            default:
                return false;
        }
    }
    // A whole number, computed or passed on without its text.
    const double r = stack[top - 1];
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        home->Value.setWhole(r);
        value.clear();
        return true;
    }
    if (number && plan.target == QuickTarget::None) {
        number->value = r;
        number->known = true;
        return true;
    }
    const WholeDigits digits(r);
    if (plan.target == QuickTarget::Element) {
        target.array->Elements.mutableAt(target.index).assign(digits.view());
        value.clear();
        return true;
    }
    value.assign(digits.view());
    return true;
}

// The text of a text pair's operand; false when it reads as a number (or is no scalar).
bool pairText(Runtime& rt, const QuickStep& q, const std::vector<Step>& steps,
              std::string_view& text) {
    if (q.kind == QuickKind::Literal) {
        text = steps[q.step].text;
        return true;
    }
    const VariableRecord* v = scalarOf(rt, steps[q.step]);
    double known = 0;
    if (!v || v->Value.number(known)) return false;
    text = v->Value.str();
    return !IsNumericText(text);
}

// A text pair compared as binary compares two texts that read as no number.
bool runTextPair(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                 std::string& value, KnownNumber* number) {
    std::string_view a;
    std::string_view b;
    if (!pairText(rt, plan.steps[0], steps, a) || !pairText(rt, plan.steps[1], steps, b)) {
        return false;
    }
    const bool holds = RelationHolds(a.compare(b), plan.steps[2].op);
    if (number) {
        number->value = holds ? 1 : 0;
        number->known = true;
    } else {
        value.assign(holds ? "1" : "0");
    }
    return true;
}

bool appendOne(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps) {
    const QuickStep& q = plan.steps[0];
    const Step& target = steps[plan.targetStep];
    if (q.kind == QuickKind::Literal) return appendTo(rt, target, steps[q.step].text);
    const VariableRecord* v = scalarOf(rt, steps[q.step]);
    if (!v) return false;
    double known = 0;
    if (!v->Value.unwritten(known)) return appendTo(rt, target, v->Value.str());
    return appendTo(rt, target, WholeDigits(known).view());
}

// An append of one operand, read as the quick run reads it: a literal's text as written, a
// variable's text, or the digits of its number without a text. A fault (no memory for the
// longer text) leaves the text as it was and goes to the full evaluation, as in the quick run.
bool runAppend(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps) {
    try {
        return appendOne(rt, plan, steps);
    } catch (const Fault&) {
        return false;
    }
}

}  // namespace

std::shared_ptr<const QuickPlan> PlanQuick(const std::vector<Step>& steps) {
    return PlanBuilder(steps).build();
}

const std::string* LoneLiteral(const QuickPlan& plan, const std::vector<Step>& steps) {
    return plan.lone ? &steps[plan.steps[0].step].text : nullptr;
}

// A whole number a number plan computed: assigned to its name, or its value; false when the name
// is no place to write.
inline bool giveWhole(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps, double x,
                      KnownNumber& number) {
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        home->Value.setWhole(x);
        return true;
    }
    number.value = x;
    number.known = true;
    return true;
}

// "operand op operand" on whole numbers, its value (a condition, most often) or assigned to a
// name; nothing here can fail for memory.
[[gnu::noinline]] bool runPair(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                               KnownNumber& number) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    double x = 0;
    double y = 0;
    if (!numberOperand(rt, ns[0], steps, x) || !numberOperand(rt, ns[1], steps, y) ||
        !wholeResult(ns[2].op, x, y, x)) {
        return false;
    }
    return giveWhole(rt, plan, steps, x, number);
}

// A variable's number without its text (a text may be written otherwise: "007"), passed on as
// the value or assigned to a name, as the number plan passes it on.
[[gnu::noinline]] bool runCopy(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                               std::string* value, KnownNumber* number) {
    const VariableRecord* v = scalarOf(rt, steps[plan.numberSteps[0].step]);
    double x = 0;
    if (!v || !v->Value.unwritten(x)) return false;
    if (plan.target == QuickTarget::Name) {
        VariableRecord* home = nameTarget(rt, steps[plan.targetStep]);
        if (!home) return false;
        home->Value.setWhole(x);
        if (value) value->clear();
        return true;
    }
    if (number) {
        number->value = x;
        number->known = true;
        return true;
    }
    if (value) value->assign(WholeDigits(x).view());
    return true;
}

// "(operand op operand) op operand" on whole numbers, its value or assigned to a name; nothing
// here can fail for memory.
[[gnu::noinline]] bool runTriple(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                                 KnownNumber& number) {
    const std::vector<QuickStep>& ns = plan.numberSteps;
    double x = 0;
    double y = 0;
    if (!numberOperand(rt, ns[0], steps, x) || !numberOperand(rt, ns[1], steps, y) ||
        !wholeResult(ns[2].op, x, y, x) || !numberOperand(rt, ns[3], steps, y) ||
        !wholeResult(ns[4].op, x, y, x)) {
        return false;
    }
    return giveWhole(rt, plan, steps, x, number);
}

// The plans that need the stack of numbers or a text of their own.
[[gnu::noinline]] bool runNumberPlanOf(Runtime& rt, const QuickPlan& plan,
                                       const std::vector<Step>& steps, KnownNumber& number) {
    if (plan.appendOne) return runAppend(rt, plan, steps);
    // A fault (no memory for an element's copy) goes to the evaluation that reports it.
    try {
        std::string unused;
        return plan.numbers ? runNumbers(rt, plan, steps, unused, &number)
                            : runTextPair(rt, plan, steps, unused, &number);
    } catch (const Fault&) {
        return false;
    }
}

bool RunsWithoutStack(const QuickPlan& plan) {
    return plan.numbers || plan.textPair || plan.appendOne;
}

bool RunNumberPlan(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                   KnownNumber& number) {
    if (!RunsWithoutStack(plan) || !rt.caches.enabled || rt.StackPoolSize >= kStackPoolLimit - 1) {
        return false;
    }
    if (plan.pairOnTarget) return runPairOnTarget(rt, plan, steps);
    if (plan.copy) return runCopy(rt, plan, steps, nullptr, &number);
    if (plan.pair && (plan.target == QuickTarget::None || plan.target == QuickTarget::Name)) {
        return runPair(rt, plan, steps, number);
    }
    if (plan.triple) return runTriple(rt, plan, steps, number);
    return runNumberPlanOf(rt, plan, steps, number);
}

bool RunNumberValue(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                    KnownNumber& number) {
    if (!plan.numbers || plan.target != QuickTarget::None) return false;
    return RunNumberPlan(rt, plan, steps, number) && number.known;
}

bool RunQuick(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
              std::string& value, KnownNumber* number) {
    // The full evaluation holds two stacks of the pool while it runs.
    if (!rt.caches.enabled || rt.StackPoolSize >= kStackPoolLimit - 1) return false;
    // A plan that calls is none of the shapes below.
    if (plan.calls) {
        PoolHold hold(rt);
        return QuickRun(rt, plan, steps).run(value, number);
    }
    if (const std::string* literal = LoneLiteral(plan, steps)) {
        value = *literal;
        return true;
    }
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
