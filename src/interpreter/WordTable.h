// Where a word first stands outside double quotes from any start in one text: what
// FindOutsideQuotes finds for it, learned by one pass over the text instead of one search to the
// end of the text per start. A for without step asks this at every header, and twenty thousand
// loops in a row made twenty thousand searches through the rest of the script.
//
// Seen from a start, a position lies inside quotes when an odd number of double quotes stands
// between the two. So the pass notes each place of the word with the parity of the quotes
// before it (from where the pass began), and a start takes the first place of its own parity.
// The word must hold no double quote. The text must stay the same while the table is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zoq {

class WordTable {
  public:
    explicit WordTable(std::string_view word) : word_(word) {}

    // The first position at or after start (1-based) where the word begins outside quotes, 0
    // when it does not; -1 when the search would meet a double quote that nothing closes (the
    // search itself then reports it) or start is below 1.
    int32_t find(const std::string& text, int32_t start);

  private:
    // Quotes before a position, from base_, are counted from the mark of its block.
    static constexpr int64_t kBlock = 4096;

    void scanTo(const std::string& text, int64_t until);
    int parityAt(const std::string& text, int64_t position) const;
    // The first place of the word at or after from, in the parity's list, scanning on as far
    // as it takes; 0 when the text has none.
    int64_t placeOf(const std::string& text, int parity, int64_t from);

    std::string word_;
    int64_t base_ = 0;                // where the pass began; 0 before the first question
    int64_t built_ = 0;               // the pass has seen [base_, built_)
    int parity_ = 0;                  // of the quotes in [base_, built_)
    std::vector<uint8_t> marks_;      // the parity at base_ + k * kBlock
    std::vector<int32_t> places_[2];  // the word's places, by the parity before them
};

}  // namespace zoq
