/*
 * Builds the whole error text first, then writes it to stderr in one call and ends the program
 * with status 1.
 */
#include <cstdio>

#include "Runtime.h"
#include "diagnostics/ErrorDialog.h"

namespace zoq {

void HeadlessErrorDialog::show(const ErrorDialogContent& content) {
    std::string block = content.devMode ? "Zoq Error - [DEVMODE]\n" : "Zoq Error\n";
    block += content.kind + "\n" + content.message + "\n";
    block += "Function: " + content.function + "\n";
    block += "Character: " + content.character + "\n";
    if (content.devMode) block += content.debugText + "\n";
    if (!content.location.empty()) block += content.location + "\n";
    // Flushing stdout first keeps the program's earlier output ahead of the block when both
    // streams go to one place.
    std::fflush(stdout);
    std::fwrite(block.data(), 1, block.size(), stderr);
    endProgram(runtime_, 1);
}

}  // namespace zoq
