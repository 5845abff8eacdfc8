// The regular expressions of the pattern built-ins, through PCRE2. Text is bytes, so a pattern
// is compiled for bytes: `.` is one byte and the letter case of (?i) is that of A-Z. Each pattern
// is compiled once and kept with its match data; the cache forgets them all when it holds too
// many. A pattern that backtracks without end stops at PCRE2's match limit. Every failure is a
// fault with its own description, which the evaluator reports as an "RPN Error": a bad pattern
// names PCRE2's message and the character of the pattern where it stopped making sense. PCRE2
// takes its memory through the host's allocation, so the run's memory limit counts it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zoq {

class PatternCache {
  public:
    PatternCache();
    ~PatternCache();
    PatternCache(const PatternCache&) = delete;
    PatternCache& operator=(const PatternCache&) = delete;

    // Whether the pattern matches anywhere in the text.
    bool matches(const std::string& text, const std::string& pattern);
    // The first match and each of its groups (a group that took no part is empty); no texts
    // when there is no match.
    std::vector<std::string> find(const std::string& text, const std::string& pattern);
    // The text with every match replaced by `with`, in which $1 or ${1} is a group, $name a
    // named group and $$ a dollar sign.
    std::string replace(const std::string& text, const std::string& pattern,
                        const std::string& with);

    // The most patterns kept at once, and how many are kept now.
    static constexpr size_t kCapacity = 64;
    size_t size() const;

  private:
    struct Compiled;
    struct Impl;
    Compiled& compiled(const std::string& pattern);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zoq
