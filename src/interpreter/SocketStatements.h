// The two socket statements: `winsock a, b;` declares instances, `sock[a].command(...);` runs a
// command on one of them. Either takes a name from an expression written in parentheses,
// `winsock (name);` and `sock[("c" & n)]`, so that one set of functions serves instances whose
// names the script makes as it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "interpreter/Statement.h"

namespace zoq {

// The "(" at position and the ")" that closes it, with the "]" after it: the name of
// `sock[(expression)]`. Nothing when the brackets hold anything else, a name as written.
struct NameExpression {
    int32_t open;
    int32_t close;
    int32_t bracket;
};
std::optional<NameExpression> FindNameExpression(const std::string& text, int32_t position);
// Whether a piece of a `winsock` list, trimmed, is one parenthesis: an expression for the name.
bool IsNameExpression(const std::string& written);

Ending WinsockStatement(Runtime& rt, BodyRun& run);
Ending SockStatement(Runtime& rt, BodyRun& run);

}  // namespace zoq
