// `zoq lsp`: the language server on stdin and stdout.
#pragma once

namespace zoq {

// Serves until the client says exit or the input ends; returns the exit status.
int RunLanguageServer();

}  // namespace zoq
