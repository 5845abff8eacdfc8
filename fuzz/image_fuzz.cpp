// The image loader on the bytes of a packed file: the end of the host's executable image, the
// tags, the header's type and flag, unscrambling and the begin marker.
#include "Harness.h"
#include "startup/ExecutableEnd.h"
#include "startup/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string image = zoq::fuzz::bytesOf(data, size);
    if (zoq::ExecutableImageEnd(image) > image.size()) __builtin_trap();
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) { zoq::ScriptFromImage(h.rt, image); });
    return 0;
}
