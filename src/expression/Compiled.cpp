#include "expression/Compiled.h"

#include "Fault.h"
#include "expression/Rpn.h"
#include "expression/Tokens.h"
#include "variables/Text.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// Expressions kept at most; a script that builds new texts without end starts the cache afresh.
constexpr size_t kExpressionLimit = 100000;
// An expression longer than this is converted each time it runs: kept, it would hold its text
// twice more (the key and its steps' literals), and converting it costs about what running it
// costs.
constexpr size_t kLongestKeptExpression = size_t{1} << 16;

StepKind operatorKind(const std::string& token, bool equalsCompares, ValueOperator& op) {
    if (token == "=") {
        if (!equalsCompares) return StepKind::Assign;
        op = ValueOperator::Equal;
        return StepKind::Value;
    }
    op = FindValueOperator(token);
    if (op != ValueOperator::None) return StepKind::Value;
    if (token == "!") return StepKind::Not;
    if (token == kNegate) return StepKind::Negate;
    if (token == "++") return StepKind::Increment;
    if (token == "--") return StepKind::Decrement;
    return StepKind::Name;
}

// A number literal keeps the written form the evaluator would give it; one whose reading faults
// stays a name, so that the fault comes where and when the evaluator meets it.
void operandKind(Step& step, std::string& token) {
    if (!token.empty() && token.front() == '"') {
        // The literal's text without its quotes, where the token held it.
        step.kind = StepKind::Text;
        if (token.size() < 2) token.clear();
        if (!token.empty()) token.pop_back();
        if (!token.empty()) token.erase(0, 1);
        step.text = std::move(token);
        return;
    }
    step.text = token;
    if (token == ")" || token == "]") {
        step.kind = StepKind::Marker;
    } else if (lastChar(token) == '(') {
        step.kind = StepKind::Call;
    } else if (lastChar(token) == '[') {
        step.kind = StepKind::Element;
        step.text = token.substr(0, token.size() - 1);
    } else if (IsNumericText(trimBlanks(token))) {
        try {
            step.text = NumberToText(NumericValue(trimBlanks(token)));
            step.kind = StepKind::Number;
        } catch (const Fault&) {
            step.kind = StepKind::Name;
        }
    }
}

// How many entries the step leaves on the stack, counting from depth; -1 when that cannot be told
// from the steps alone. markers holds the depth below each pending marker.
int depthAfter(const Step& step, int depth, std::vector<std::pair<int, char>>& markers) {
    switch (step.kind) {
        case StepKind::Value:
            return depth >= 2 ? depth - 1 : -1;
        case StepKind::Not:
        case StepKind::Negate:
        case StepKind::Increment:
        case StepKind::Decrement:
            return depth >= 1 ? depth : -1;
        case StepKind::Marker:
            markers.emplace_back(depth, step.text[0]);
            return depth + 1;
        case StepKind::Call:
        case StepKind::Element: {
            const char expected = step.kind == StepKind::Call ? ')' : ']';
            if (markers.empty() || markers.back().second != expected) return -1;
            const int below = markers.back().first;
            markers.pop_back();
            return below + 1;
        }
        case StepKind::Assign:
            return -1;
        default:
            return depth + 1;
    }
}

// "name = ..." whose first step is the name and whose last is the "=": the name's entry stays at
// the bottom of the stack until the "=" takes it as its target.
void markAssignTarget(std::vector<Step>& steps) {
    if (steps.size() < 3 || steps.front().kind != StepKind::Name ||
        steps.back().kind != StepKind::Assign) {
        return;
    }
    std::vector<std::pair<int, char>> markers;
    int depth = 1;
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        depth = depthAfter(steps[i], depth, markers);
        if (depth < 2) return;  // unknown, or the entry below the name was reached
    }
    if (depth == 2 && markers.empty()) steps.front().assignTarget = true;
}

bool isLiteral(const Step& step) {
    return step.kind == StepKind::Text || step.kind == StepKind::Number;
}

void markOperandsTakenAtOnce(std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].plainName || steps[i].assignTarget) continue;
        const bool right = i + 1 < steps.size() && steps[i + 1].kind == StepKind::Value;
        const bool left =
            i + 2 < steps.size() && isLiteral(steps[i + 1]) && steps[i + 2].kind == StepKind::Value;
        steps[i].takenAtOnce = right || left;
    }
}

}  // namespace

std::vector<Step> StepsOf(std::vector<std::string> rpn, bool equalsCompares) {
    std::vector<Step> steps(rpn.size());
    for (size_t i = 0; i < rpn.size(); ++i) {
        std::string& token = rpn[i];
        Step& step = steps[i];
        step.needsTwoOperands = IsOperatorToken(token, false) && token != "!";
        step.kind = operatorKind(token, equalsCompares, step.op);
        if (step.kind == StepKind::Name) operandKind(step, token);
        step.plainName = step.kind == StepKind::Name && !token.empty() &&
                         trimBlanks(token) == token && !IsNumericText(token);
    }
    markAssignTarget(steps);
    markOperandsTakenAtOnce(steps);
    return steps;
}

std::shared_ptr<const CompiledExpression> KeptExpression(const Runtime& rt, const std::string& text,
                                                         bool equalsCompares) {
    if (!rt.caches.enabled) return nullptr;
    const auto& store = rt.caches.expressions[equalsCompares ? 1 : 0];
    auto hit = store.find(text);
    return hit == store.end() ? nullptr : hit->second;
}

std::shared_ptr<const CompiledExpression> CompileExpression(Runtime& rt, const std::string& text,
                                                            bool equalsCompares) {
    auto& store = rt.caches.expressions[equalsCompares ? 1 : 0];
    if (rt.caches.enabled) {
        auto hit = store.find(text);
        if (hit != store.end()) return hit->second;
    }
    auto compiled = std::make_shared<CompiledExpression>();
    compiled->steps = StepsOf(ConvertToRpn(text, equalsCompares), equalsCompares);
    if (rt.caches.enabled) {
        compiled->quick = rt.caches.quickRunner.plan(compiled->steps, compiled->numberPlan);
        if (text.size() > kLongestKeptExpression) return compiled;
        if (store.size() >= kExpressionLimit) store.clear();
        store.emplace(text, compiled);
    }
    return compiled;
}

}  // namespace zoq
