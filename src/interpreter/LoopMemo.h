// What the loop finders learn about one body's text while that body runs. Without it, nested
// do-loops are matched once for every loop that encloses them, and ten thousand levels take
// minutes; with it, each block is matched once. Every entry is the result the finder's own scan
// would give from that start, so using it changes no outcome. It belongs to one run of LinkCode,
// whose text stays the same while its statements run.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "interpreter/WordTable.h"

namespace zoq {

struct LoopMemo {
    // FindLoopEnd and FindLoopStart by start: the position found, -1 when there is none.
    std::unordered_map<int32_t, int32_t> ends;
    std::unordered_map<int32_t, int32_t> starts;
    // The first "loop" outside quotes (any case) from every start in [first, end): the result.
    struct Span {
        int32_t end;
        int32_t found;
    };
    std::map<int32_t, Span> loopWords;
    // Where a for header's "step" stands (ContainsOutsideQuotes), from any start.
    WordTable steps{"step"};
};

}  // namespace zoq
