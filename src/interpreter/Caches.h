// What the interpreter keeps of the work it did on texts that do not change while they run: the
// converted expressions, and per body (a function's text or the whole script) the statement
// found at each position, the arguments read there and the block ends found from there. The
// running text still is the text as written; the caches only spare reading it again. A result is
// kept only when nothing was reported while it was computed, so that every error, handler call
// and message still comes from reading the text. ZOQ_NO_CACHE=1 turns every cache off.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace zoq {

struct CompiledExpression;

// The caches of one body, keyed by 1-based positions in it.
struct BodyCache {
    explicit BodyCache(const std::string& text);

    const std::string* text = nullptr;  // the body's own text (the key it is stored under)
    std::vector<int16_t> statements;    // 0 unknown, 1 an expression, k: table entry k - 2
    std::vector<int32_t> nextCode;      // the first position from here that may start a statement
    std::vector<int32_t> caseMarks;     // the first switch keyword from here (findCase)
    struct Argument {
        int32_t end;  // the position just past the terminator
        std::string text;
    };
    std::map<std::pair<int32_t, std::string>, Argument> arguments;       // (start, terminator)
    std::map<std::pair<int32_t, std::string>, int32_t> found;            // FindOutsideQuotes
    std::map<std::tuple<int, int32_t, std::string>, int32_t> blockEnds;  // (finder, start, key)
};

class Caches {
  public:
    Caches();

    bool enabled = true;
    // Errors reported so far; what was computed while this moved is not kept.
    uint64_t reports = 0;

    // Converted expressions by text, for "=" as assignment [0] and as comparison [1].
    std::unordered_map<std::string, std::shared_ptr<const CompiledExpression>> expressions[2];

    // Makes the caches of this text the current ones (text is the running text).
    void bind(const std::string& text);
    // The caches of the running text; null when off or when the text is not the bound one.
    BodyCache* current(const std::string& text) const;
    // Binds again after a call restored the caller's text (null: nothing bound).
    void rebind(BodyCache* body, const std::string& text);

  private:
    std::unordered_map<std::string, std::unique_ptr<BodyCache>> bodies_;
    BodyCache* body_ = nullptr;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// Runs compute and keeps its result in store under key unless an error was reported meanwhile.
template <typename Store, typename Key, typename Compute>
auto cachedResult(Caches& caches, Store* store, const Key& key, Compute compute) {
    if (store) {
        auto hit = store->find(key);
        if (hit != store->end()) return hit->second;
    }
    const uint64_t before = caches.reports;
    auto result = compute();
    if (store && caches.reports == before) store->emplace(key, result);
    return result;
}

}  // namespace zoq
