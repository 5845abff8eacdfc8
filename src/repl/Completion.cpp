/*
 * Joins the session and the unfinished line into one text, finds the name at its end and keeps the
 * completion items that begin with it, ignoring case, in sorted order.
 */
#include "repl/Completion.h"

#include <algorithm>

#include "lsp/Assist.h"
#include "variables/Text.h"

namespace zoq {

PromptCompletion CompleteAtPrompt(const std::string& session, const std::string& lineSoFar) {
    const std::string text = session + lineSoFar;
    const lsp::NamePlace around = lsp::NameAt(text, text.size());
    PromptCompletion completion;
    // A name that starts before the line belongs to the session text; the subtraction below would
    // then go under zero.
    if (around.name.empty() || around.offset < session.size()) return completion;
    completion.wordStart = around.offset - session.size();
    const std::string typed = lowerText(lineSoFar.substr(completion.wordStart));
    const lsp::AnalyzedDocument document(text);
    const lsp::Position end = document.document().positionAt(text.size());
    for (const lsp::CompletionItem& item : lsp::Complete(document, end)) {
        if (lowerText(item.label).rfind(typed, 0) == 0) completion.names.push_back(item.label);
    }
    std::sort(completion.names.begin(), completion.names.end());
    return completion;
}

}  // namespace zoq
