#include "interpreter/WordTable.h"

#include <algorithm>

#include "variables/Text.h"

namespace zoq {

namespace {

constexpr char kQuote = '"';

}  // namespace

void WordTable::scanTo(const std::string& text, int64_t until) {
    const char first = lowerChar(word_.front());
    for (; built_ < until; ++built_) {
        if ((built_ - base_) % kBlock == 0) marks_.push_back(static_cast<uint8_t>(parity_));
        const char c = text[static_cast<size_t>(built_ - 1)];
        if (c == kQuote) {
            parity_ ^= 1;
        } else if (lowerChar(c) == first && matchesAt(text, built_, word_)) {
            places_[parity_].push_back(static_cast<int32_t>(built_));
        }
    }
}

int WordTable::parityAt(const std::string& text, int64_t position) const {
    if (position == built_) return parity_;
    const int64_t block = (position - base_) / kBlock;
    const auto from = text.begin() + (base_ + block * kBlock - 1);
    const auto to = text.begin() + (position - 1);
    return (marks_[static_cast<size_t>(block)] + static_cast<int>(std::count(from, to, kQuote))) &
           1;
}

int64_t WordTable::placeOf(const std::string& text, int parity, int64_t from) {
    const std::vector<int32_t>& places = places_[parity];
    const auto known = std::lower_bound(places.begin(), places.end(), from);
    if (known != places.end()) return *known;
    // Every place noted so far lies before from, and the pass has passed from: the next place
    // of this parity the pass notes is the answer.
    const int64_t end = static_cast<int64_t>(text.size()) + 1;
    const size_t before = places.size();
    while (built_ < end && places.size() == before)
        scanTo(text, built_ + 1);
    return places.size() == before ? 0 : places.back();
}

int32_t WordTable::find(const std::string& text, int32_t start) {
    if (start < 1) return -1;
    if (start > static_cast<int64_t>(text.size())) return 0;
    if (base_ == 0) base_ = built_ = start;
    int parity = 0;
    int64_t from = start;
    if (start < base_) {
        // The stretch before the pass began is searched as FindOutsideQuotes searches it.
        for (int64_t p = start; p < base_; ++p) {
            const char c = text[static_cast<size_t>(p - 1)];
            if (c == kQuote) {
                parity ^= 1;
            } else if (parity == 0 && matchesAt(text, p, word_)) {
                return static_cast<int32_t>(p);
            }
        }
        from = base_;
    } else {
        scanTo(text, start);
        parity = parityAt(text, start);
    }
    const int64_t place = placeOf(text, parity, from);
    if (place != 0) return static_cast<int32_t>(place);
    // No place before the end: the search meets a quote that nothing closes when an odd number
    // of quotes follows the start.
    return (parity_ ^ parity) != 0 ? -1 : 0;
}

}  // namespace zoq
