// Tab at the prompt: the names the language server offers at the end of the line typed so far,
// read after everything entered earlier in the session (so that its functions and variables
// count), those that begin with the word being typed.
#pragma once

#include <string>
#include <vector>

namespace zoq {

struct PromptCompletion {
    size_t wordStart = 0;  // where the word being typed starts in the line
    std::vector<std::string> names;
};

// Nothing when no word is being typed.
PromptCompletion CompleteAtPrompt(const std::string& session, const std::string& lineSoFar);

}  // namespace zoq
