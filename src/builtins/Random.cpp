#include "builtins/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace zoq {

namespace {

// SplitMix64: the state walks by a fixed odd step and each step is scrambled into 64 bits that
// pass the usual tests of uniformity.
uint64_t nextBits(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

double NextRandom(Runtime& rt) {
    // The top 53 bits fill a double's mantissa: 0 <= r < 1.
    return static_cast<double>(nextBits(rt.randomState) >> 11) * 0x1.0p-53;
}

// The clock is mixed in rather than taking the state's place: two reseeds within one tick of a
// coarse clock still give different draws.
void ReseedFromClock(Runtime& rt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rt.randomState ^=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// The draw is scaled in single precision while the element count is a whole float (up to 2^24),
// in double precision beyond, where single precision would leave elements that no draw reaches.
int32_t RandomIndex(double r, int32_t upperBound) {
    const int64_t elements = int64_t{upperBound} + 1;
    const double scaled =
        elements <= (int64_t{1} << 24)
            ? static_cast<double>(static_cast<float>(r) * static_cast<float>(elements))
            : r * static_cast<double>(elements);
    return static_cast<int32_t>(std::min<double>(std::floor(scaled), upperBound));
}

}  // namespace zoq
