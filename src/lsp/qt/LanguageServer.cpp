#include "lsp/qt/LanguageServer.h"

#include <unistd.h>

#include <csignal>

#include "lsp/qt/Server.h"
#include "startup/LargeStack.h"

namespace zoq {

int RunLanguageServer() {
    // A client that goes away while an answer is written must not end the server by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return runOnLargeStack([] {
        lsp::Transport transport(STDIN_FILENO, STDOUT_FILENO);
        lsp::Server server(transport);
        return server.run();
    });
}

}  // namespace zoq
