// Whole scripts, run as start-up runs them: plain code, or functions mode when the script
// declares functions (main, ~main, an error handler).
#include "Harness.h"
#include "startup/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script = zoq::fuzz::bytesOf(data, size);
    zoq::fuzz::runBounded([&](zoq::fuzz::Harness& h) {
        h.rt.FullScript = script;
        zoq::RunStartup(h.rt, zoq::StartupOptions());
    });
    return 0;
}
