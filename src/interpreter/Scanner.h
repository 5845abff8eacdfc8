// LinkCode: interprets one text (a function body or the whole script) straight from its
// characters, recognising statements by keyword at each position that may start one.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"
#include "interpreter/Caches.h"

namespace zoq {

// The whole script (plain code) runs in place, as FullScript stays unchanged while the program
// runs; another text runs from a copy, or from its caches' copy.
void LinkCode(Runtime& rt, const std::string& script, bool isMain);
// LinkCode of a function's body.
void LinkFunctionBody(Runtime& rt, const FunctionRecord& function);
// Runs the statements of one text as LinkCode does, without the end-of-body steps: the variables
// of the running frame stay (the prompt runs each entry this way).
void RunStatements(Runtime& rt, const std::string& text);
// The conversion of the one statement of a body the caches keep, when it is an expression
// statement or a return of a value whose conversion they keep, with nothing around it but what
// the scan skips; its position in position. Null otherwise; settled is false while the body has
// not run often enough to tell.
const BodyCache::Expression* LoneStatementConversion(const BodyCache& body, int32_t& position,
                                                     bool& settled);
// The keyword of the table entry the scan loop would run at position of CurrentText (a character
// it does not skip); empty for an expression statement. For walking a body without running it.
std::string StatementKeywordAt(const Runtime& rt, int32_t position);
// The keywords of the statement table, in the order of testing (for editors' completion).
std::vector<std::string> StatementKeywords();
// The end of `main`: `~main`, open sockets, the console prompt or the "Finished" caption.
void EndOfMain(Runtime& rt);

}  // namespace zoq
