// The commands of a socket instance, written `sock[name].command(arguments);`: connect, send,
// listen, close, accept and getinfo. Any platform fault on the way is reported as a run-time
// error and the command is abandoned.
#pragma once

#include <string>

namespace zoq {

struct Runtime;

// sockName as written between the brackets (trimmed); sFunction the text between "." and ";".
void DoSockFunction(Runtime& rt, const std::string& sockName, const std::string& sFunction);

}  // namespace zoq
