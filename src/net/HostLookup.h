// The two lookups behind `zoq.host` and `zoq.ip`: the machine's host name and the first IPv4
// address of a host (the machine itself for an empty name). Failures are told in the results.
#pragma once

#include <string>

namespace zoq {

struct Runtime;

// The local host name; "Unknown" when it cannot be read.
std::string GetHostName(Runtime& rt);
// The first IPv4 address of the host named (trimmed; the local host when empty) in dotted
// decimal; "Unknown" when the host does not resolve.
std::string GetIP(Runtime& rt, const std::string& hostName);

}  // namespace zoq
