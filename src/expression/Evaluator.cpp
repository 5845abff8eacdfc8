// Gives an expression its value: converts it to RPN, then runs the list on an operand stack. Every
// failure of the conversion or the run, and every fault of the platform met on the way, ends the
// evaluation and is reported once, as an "RPN Error" naming the expression.
#include "expression/Evaluator.h"

#include "Fault.h"
#include "builtins/Dispatcher.h"
#include "diagnostics/ErrorKinds.h"
#include "diagnostics/Reporter.h"
#include "expression/Compiled.h"
#include "expression/ElementAccess.h"
#include "expression/Operators.h"
#include "expression/Rpn.h"
#include "expression/Stack.h"
#include "expression/Tokens.h"
#include "variables/Text.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq {

namespace {

std::string joinTokens(const std::vector<std::string>& tokens) {
    std::string line;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) line += ' ';
        line += tokens[i];
    }
    return line;
}

// One run of an RPN list on its operand stack.
class Evaluation {
  public:
    explicit Evaluation(Runtime& rt) : rt_(rt), operands_(rt), arguments_(rt) {}
    std::string run(const CompiledExpression& expression, bool trace);

  private:
    void step(const Step& step);
    void applyValueOperator(ValueOperator op);
    void assign();
    void increment(double by);
    void call(const std::string& token);
    void element(const std::string& name);
    void name(const Step& step);

    Runtime& rt_;
    EvaluationStack operands_;
    // A call's arguments go straight from the operands to the call, but an evaluation still holds
    // two stacks of the pool, so that its limit is met at the same depth of nested calls.
    EvaluationStack arguments_;
};

std::string Evaluation::run(const CompiledExpression& expression, bool trace) {
    operands_.clear();
    for (const Step& s : expression.steps)
        step(s);
    if (operands_.count() > 1) throw Fault("Invalid expression: too many tokens");
    if (trace) DebugLog(rt_, "    $> " + operands_.top().Value.str());
    return operands_.popValue();
}

// One-character operators need two operands ("!" needs one); "++" and "--" are not counted here.
void Evaluation::step(const Step& s) {
    if (s.needsTwoOperands && operands_.count() < 2) throw Fault("Invalid expression.");
    switch (s.kind) {
        case StepKind::Assign:
            return assign();
        case StepKind::Value:
            return applyValueOperator(s.op);
        case StepKind::Not:
            return operands_.pushValue(NotValue(operands_.popValue()));
        case StepKind::Negate:
            return operands_.pushValue(NegateValue(operands_.popValue()));
        case StepKind::Increment:
            return increment(1);
        case StepKind::Decrement:
            return increment(-1);
        case StepKind::Marker:
            return operands_.pushMarker(s.text);
        case StepKind::Text:
        case StepKind::Number:
            return operands_.pushValue(s.text);
        case StepKind::Call:
            return call(s.text);
        case StepKind::Element:
            return element(s.text);
        case StepKind::Name:
            return name(s);
    }
}

// A variable's slot is found once for as long as no variable comes or goes; anything else (a
// system variable, the function's own name, an undefined name) is looked up each time.
void Evaluation::name(const Step& s) {
    const int32_t slot = s.plainName && rt_.caches.enabled ? SlotOfName(rt_, s) : int32_t{-1};
    if (slot == -1) return operands_.pushRecord(GetVariable(rt_, s.text));
    rt_.MissReason.clear();
    const VariableRecord& variable = rt_.VariableTable[static_cast<size_t>(slot)];
    if (s.takenAtOnce) return operands_.pushBorrowed(variable);
    if (!s.assignTarget) return operands_.pushRecord(variable);
    operands_.pushTarget(variable);
}

// The right operand is on top. A join appends to its own copy of the left one.
void Evaluation::applyValueOperator(ValueOperator op) {
    const Operand b = operands_.popOperand();
    Operand a = operands_.popOperand();
    if (op == ValueOperator::Join) return operands_.pushValue(std::move(a.take().append(b.text())));
    operands_.pushValue(ApplyValueOperator(op, a.text(), b.text()));
}

// "=" outside a condition: the target writes the source's value; the expression's value is empty.
// A source that is no whole array gives only its value, so it lets go of any array elements it
// shares with the target before the write.
void Evaluation::assign() {
    VariableRecord source = operands_.popRecord();
    VariableRecord target = operands_.popRecord();
    if (!(source.IsArray && source.ElementIndex == -1)) source.Elements.clear();
    AssignRecord(rt_, target, std::move(source));
    operands_.pushValue(std::string());
}

// x++ and ++x alike: the variable takes the new value, which is also the expression's value.
void Evaluation::increment(double by) {
    VariableRecord target = operands_.popRecord();
    const std::string value = NumberToText(NumericValue(target.Value) + by);
    std::string sourceName;
    AssignRecord(rt_, target, MakeValueRecord(value, sourceName));
    operands_.pushValue(value);
}

// The arguments lie above the call's marker, the last one on top; the dispatcher takes them first
// argument first.
void Evaluation::call(const std::string& token) {
    operands_.pushRecord(CallBuiltin(rt_, token, operands_.takeAboveMarker(")")));
}

// The index must lie directly above the element's own marker.
void Evaluation::element(const std::string& name) {
    const VariableRecord index = operands_.popRecord();
    const bool marked = operands_.topIsMarker("]");
    operands_.popValue();
    if (!marked) throw Fault("Array index error");
    operands_.pushRecord(ReadElement(rt_, name, index));
}

void reportFailure(Runtime& rt, const Fault& fault, const std::string& text) {
    ReportError(rt, kind::Rpn, std::string(fault.what()) + "\r\nExpression: " + text,
                rt.ScanPosition);
}

}  // namespace

std::string EvaluateExpression(Runtime& rt, std::string& expression, bool equalsCompares) {
    if (expression.find_first_not_of(' ') == std::string::npos) return std::string();
    bool trace = false;
    if (rt.DevMode && expression.front() == '@') {
        expression.erase(0, 1);
        trace = true;
        DebugLog(rt, "RPN $> " + expression);
    }
    // The caller's own text, which nothing changes while it is evaluated.
    const std::string& text = expression;
    try {
        const auto compiled = CompileExpression(rt, text, equalsCompares);
        std::string value;
        if (!trace && compiled->quick &&
            rt.caches.quickRunner.run(rt, *compiled->quick, compiled->steps, value, nullptr)) {
            return value;
        }
        // The conversion keeps no list of its tokens: a traced run converts the text again.
        if (trace) DebugLog(rt, "    $> " + joinTokens(ConvertToRpn(text, equalsCompares)));
        return Evaluation(rt).run(*compiled, trace);
    } catch (const Fault& fault) {
        reportFailure(rt, fault, text);
        return std::string();
    }
}

std::string EvaluateCompiled(Runtime& rt, const CompiledExpression& compiled,
                             const std::string& text, KnownNumber* number) {
    try {
        std::string value;
        if (compiled.quick &&
            rt.caches.quickRunner.run(rt, *compiled.quick, compiled.steps, value, number)) {
            return value;
        }
        return Evaluation(rt).run(compiled, false);
    } catch (const Fault& fault) {
        reportFailure(rt, fault, text);
        return std::string();
    }
}

void RunCompiled(Runtime& rt, const CompiledExpression& compiled, const std::string& text) {
    try {
        std::string value;
        KnownNumber number;
        if (compiled.quick &&
            rt.caches.quickRunner.run(rt, *compiled.quick, compiled.steps, value, &number)) {
            return;
        }
        Evaluation(rt).run(compiled, false);
    } catch (const Fault& fault) {
        reportFailure(rt, fault, text);
    }
}

std::string EvaluateText(Runtime& rt, const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return std::string();
    std::string copy = text;
    return EvaluateExpression(rt, copy, false);
}

std::string EvaluateRpn(Runtime& rt, const std::vector<std::string>& rpn, bool trace,
                        bool equalsCompares) {
    if (trace) DebugLog(rt, "    $> " + joinTokens(rpn));
    CompiledExpression compiled{StepsOf(rpn, equalsCompares), nullptr};
    return Evaluation(rt).run(compiled, trace);
}

}  // namespace zoq
