// The texts of `zoq --help`, `zoq help COMMAND` and of its usage errors.
#pragma once

#include <string>

namespace zoq {

// Every form of the command line, one per line.
const std::string& ToolUsage();
// `zoq --help`: what zoq is, the forms, the commands and the options.
const std::string& ToolHelp();
// `zoq help COMMAND`: the command's usage line, options and examples; empty for an unknown one.
std::string CommandHelp(const std::string& command);
// The usage line of one command ("usage: zoq run ..."); the general usage for "".
std::string CommandUsage(const std::string& command);

}  // namespace zoq
