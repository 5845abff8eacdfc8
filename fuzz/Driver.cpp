// The fuzz targets' own main: the process enters its scratch folder (Scratch.h), and libFuzzer's
// driver runs on a stack as large as the host's, so that every input (a script's deep recursion
// included) runs there without a stack of its own per run.
#include <cstddef>
#include <cstdint>

#include "Scratch.h"
#include "startup/LargeStack.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const uint8_t* data, size_t size));
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A quarter of the host's stack: a recursion as deep as the stack allows touches all of it, and
// under the sanitizers the whole host's stack would take half of libFuzzer's memory limit
// (-rss_limit_mb) by itself. The recursion still ends in the language's own "Overflow".
constexpr size_t kFuzzStackBytes = size_t{256} << 20;

int main(int argc, char** argv) {
    char** args = zoq::fuzz::EnterScratchFolder(argc, argv);
    return zoq::runOnLargeStack(
        [&] { return LLVMFuzzerRunDriver(&argc, &args, LLVMFuzzerTestOneInput); }, kFuzzStackBytes);
}
