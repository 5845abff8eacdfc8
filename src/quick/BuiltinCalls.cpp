// The quick run's calls of the built-ins that borrow their arguments: each argument is read
// where it lives (a variable's text, an element, a literal, a number kept without its digits),
// and the result is built once, into the place the call's value takes on the stack.
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "builtins/Dispatcher.h"
#include "quick/Run.h"

namespace zoq::quick {

void QuickRun::builtin(const QuickStep& q) {
    QuickValue* const first = top_ - q.args;
    args::Borrowed borrowed[kBorrowedMost];
    for (size_t k = 0; k < q.args; ++k) {
        QuickValue& v = first[k];
        // A number is exactly what its text reads as when it has no text yet (a whole number
        // computed or kept) or when the variable's text it was read from is a plain integer.
        borrowed[k].exact = v.hasNumber && (!v.hasText || (v.borrowed && v.numericText));
        borrowed[k].number = v.number;
        borrowed[k].text = v.text();
    }
    if (q.builtin->firstArray && q.args > 0) borrowed[0].record = arrayOf(rt_, steps_[q.index]);
    VariableRecord& result = rt_.caches.quick().builtinResult;
    MakeEmpty(result);
    result.ElementIndex = -1;
    CallBorrowing(rt_, *q.builtin, args::List(borrowed, q.args), result);
    QuickValue& out = *first;
    double whole = 0;
    if (result.Value.unwritten(whole)) {
        out.setNumber(whole);
    } else {
        out.own = result.Value.take();
        out.data = out.own.data();
        out.size = out.own.size();
        out.hasText = true;
        out.hasNumber = false;
        out.numericText = false;
        out.borrowed = false;
        out.held = false;
    }
    top_ = first + 1;
}

}  // namespace zoq::quick
