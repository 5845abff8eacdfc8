/*
 * Turns a size text into bytes, refusing a value that would overflow, and derives a default limit
 * from the physical pages.
 */
#include <unistd.h>

#include <cctype>
#include <cstdint>

#include "host/MemoryLimit.h"

namespace zoq {

std::optional<size_t> ParseMemorySize(const std::string& text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    size_t digits = 0;
    uint64_t value = 0;
    for (; digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]));
         ++digits) {
        // The 9 leaves room for the largest digit, so value * 10 + digit cannot wrap.
        if (value > (UINT64_MAX - 9) / 10) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
    }
    const std::string unit = text.substr(digits);
    int shift = 0;
    if (unit == "k" || unit == "K") {
        shift = 10;
    } else if (unit == "m" || unit == "M") {
        shift = 20;
    } else if (unit == "g" || unit == "G") {
        shift = 30;
    } else if (!unit.empty()) {
        return std::nullopt;
    }
    // Tested before the shift, which would drop high bits: with "G" the largest value accepted is
    // 2^34 - 1.
    if (value > (UINT64_MAX >> shift)) return std::nullopt;
    return static_cast<size_t>(value << shift);
}

size_t DefaultMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when it cannot tell; 0 then means no limit.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<size_t>(pages) / 4 * static_cast<size_t>(pageSize);
}

}  // namespace zoq
