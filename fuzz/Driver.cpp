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

int main(int argc, char** argv) {
    char** args = zoq::fuzz::EnterScratchFolder(argc, argv);
    return zoq::runOnLargeStack(
        [&] { return LLVMFuzzerRunDriver(&argc, &args, LLVMFuzzerTestOneInput); });
}
