// The one random generator of a run. Its whole state is Runtime::randomState, seeded from the
// clock at start; each draw steps it and reads a uniform double in [0, 1). `rnd` and `rndnum`
// reseed from a nanosecond clock before their draw, so that two draws in a row never repeat a
// number; `rnd_element` draws without reseeding.
#pragma once

#include <cstdint>

#include "Runtime.h"

namespace zoq {

// A uniform number in [0, 1); steps the state.
double NextRandom(Runtime& rt);
// Mixes the nanosecond clock into the state.
void ReseedFromClock(Runtime& rt);
// An index from 0 to upperBound for a draw r: floor(r * (upperBound + 1)) computed in single
// precision. A draw that rounds up to 1 there gives upperBound, never one beyond it.
int32_t RandomIndex(double r, int32_t upperBound);

}  // namespace zoq
