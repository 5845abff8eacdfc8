// The command-line text of a program (zoq.args, zoq.command) made from its words, as the host's
// first platform wrote one: a word that holds a blank or a tab, or is empty, stands in double
// quotes, a quote inside is written \", and the backslashes before a quote are doubled. A word
// without blanks or quotes stays as it is, so plain arguments are joined by single blanks.
#pragma once

#include <string>
#include <vector>

namespace zoq {

std::string QuoteCommandWord(const std::string& word);
std::string JoinCommandLine(const std::vector<std::string>& words);

}  // namespace zoq
