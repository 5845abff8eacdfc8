// The built-ins of the terminal text box (its length, its text, its caret, its lock) and of the
// developer mode. In console mode there is no text box for scripts: each of them then returns
// the empty text at once, after the argument count has been checked.
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "terminal/Frontend.h"

namespace zoq {

namespace {

using args::List;

// The row of a built-in that does nothing in console mode.
template <BuiltinCompute compute>
void inWindow(Runtime& rt, const List& a, VariableRecord& r) {
    if (!rt.ConsoleMode) compute(rt, a, r);
}

void length(Runtime& rt, const List&, VariableRecord& r) {
    args::integerText(r, static_cast<int64_t>(rt.frontend->text().size()));
}

void gettext(Runtime& rt, const List&, VariableRecord& r) {
    r.Value = rt.frontend->text();
}

void settext(Runtime& rt, const List& a, VariableRecord&) {
    rt.frontend->setText(args::textOf(a, 0));
}

// Offset 0 is before the first character; beyond the end the caret stands at the end.
void setstart(Runtime& rt, const List& a, VariableRecord&) {
    const int32_t offset = toInt32(NumericValue(args::textOf(a, 0)));
    if (offset < 0) raiseInvalidArgument();
    rt.frontend->setCaret(offset);
}

// Exactly "1" locks, exactly "0" unlocks; any other text changes nothing.
void lock(Runtime& rt, const List& a, VariableRecord&) {
    const std::string& t = args::textOf(a, 0);
    if (t == "1" || t == "0") rt.frontend->setLocked(t == "1");
}

// Exactly "1" turns developer mode on, exactly "0" off; any other text changes nothing.
void debug(Runtime& rt, const List& a, VariableRecord&) {
    const std::string& t = args::textOf(a, 0);
    if (t != "1" && t != "0") return;
    rt.DevMode = t == "1";
    rt.frontend->setDeveloperLabelVisible(rt.DevMode);
}

const BuiltinFunction consolelib[] = {
    {"console.length", 0, 0, inWindow<length>},     {"conlen", 0, 0, inWindow<length>},
    {"console.gettext", 0, 0, inWindow<gettext>},   {"getconsole", 0, 0, inWindow<gettext>},
    {"console.settext", 1, 1, inWindow<settext>},   {"setconsole", 1, 1, inWindow<settext>},
    {"console.setstart", 1, 1, inWindow<setstart>}, {"setstart", 1, 1, inWindow<setstart>},
    {"console.lock", 1, 1, inWindow<lock>},         {"debug", 1, 1, inWindow<debug>},
};

}  // namespace

std::span<const BuiltinFunction> ConsoleBuiltins() {
    return consolelib;
}

}  // namespace zoq
