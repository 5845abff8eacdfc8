// The kinds an error is reported with: the first line a user reads in the error dialog and the
// `type` argument of a script's `error` function. Both spellings of the run-time kind occur, each
// where its statement or built-in has always used it.
#pragma once

namespace zoq::kind {

inline constexpr const char* Syntax = "Syntax Error";
inline constexpr const char* RunTime = "Run-Time Error";
inline constexpr const char* Runtime = "Runtime Error";  // the second spelling
inline constexpr const char* Link = "Link Error";
inline constexpr const char* FatalLink = "Fatal Link Error";
inline constexpr const char* Rpn = "RPN Error";
inline constexpr const char* Winsock = "Winsock Error";

}  // namespace zoq::kind
