// The fuzz targets without libFuzzer, for the suite of any compiler: each input file named on the
// command line runs once through the target, in the scratch folder, on the large stack.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Scratch.h"
#include "startup/LargeStack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    char** arguments = zoq::fuzz::EnterScratchFolder(argc, argv);
    return zoq::runOnLargeStack([&] {
        for (size_t i = 1; arguments[i]; ++i) {
            std::ifstream file(arguments[i], std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", arguments[i]);
                return 1;
            }
            const std::string input(std::istreambuf_iterator<char>(file), {});
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        }
        return 0;
    });
}
