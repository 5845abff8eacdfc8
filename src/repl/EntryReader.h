// Gathers the lines typed at the prompt into one entry: a block (`{`, `if`, `do`, `for`,
// `switch`) goes on over further lines until it is closed, and a final statement written
// without its `;` gets one.
#pragma once

#include <string>

namespace zoq {

// How many blocks the text leaves open: keywords in strings and comments do not count, and a
// surplus of closing words gives a negative number.
int OpenBlocks(const std::string& text);
// The entry with a `;` after its last statement when it has none there.
std::string WithFinalSemicolon(const std::string& entry);

class EntryReader {
  public:
    // Adds one line (without its line break).
    void addLine(const std::string& line);
    bool empty() const { return text_.empty(); }
    // True once every block is closed and something other than blanks was typed.
    bool complete() const;
    // The lines joined with CR LF, with the final `;` added; every line ends in CR LF, as in a
    // script file (a comment ends there, and a last `loop` stands alone).
    std::string entry() const { return WithFinalSemicolon(text_) + "\r\n"; }
    // The lines as typed, joined by LF (the history keeps a block as one item).
    std::string typed() const;
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

}  // namespace zoq
