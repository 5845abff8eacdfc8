// What the interpreter keeps of the work it did on texts that do not change while they run: the
// converted expressions, and per body (a function's text or the whole script) the statement
// found at each position, the arguments read there and the block ends found from there. The
// running text still is the text as written; the caches only spare reading it again. A result is
// kept only when nothing was reported while it was computed, so that every error, handler call
// and message still comes from reading the text. ZOQ_NO_CACHE=1 turns every cache off.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/RunningText.h"

namespace zoq {

struct CompiledExpression;
struct NewvarList;
struct StackStore;
struct QuickStore;
struct QuickPlan;
struct Step;
struct KnownNumber;
struct Runtime;
struct QuickStoreDeleter {
    void operator()(QuickStore* store) const;
};

// Values found from a position of a body, told apart by a short key (a terminator, a target).
// The positions index a table of their own, which grows to each position put.
template <typename Value>
class PositionStore {
  public:
    const Value* find(int32_t position, std::string_view key) const {
        return findKey(position, [key](const std::string& k) { return sameKey(k, key); });
    }
    // The value whose key is the pieces joined, found without joining them.
    const Value* findJoined(int32_t position,
                            std::initializer_list<std::string_view> pieces) const {
        size_t total = 0;
        for (const std::string_view piece : pieces)
            total += piece.size();
        return findKey(position, [pieces, total](const std::string& k) {
            if (k.size() != total) return false;
            const char* at = k.data();
            for (const std::string_view piece : pieces) {
                for (const char c : piece) {
                    if (*at++ != c) return false;
                }
            }
            return true;
        });
    }
    void put(int32_t position, std::string_view key, const Value& value) {
        const size_t at = static_cast<size_t>(position);
        if (at >= first_.size()) first_.resize(at + 1, 0);
        entries_.push_back(std::make_unique<Entry>(Entry{std::string(key), value, first_[at]}));
        first_[at] = static_cast<uint32_t>(entries_.size());
    }

  private:
    template <typename Match>
    const Value* findKey(int32_t position, Match match) const {
        const size_t at = static_cast<size_t>(position);
        if (at >= first_.size() || first_[at] == 0) return nullptr;
        for (uint32_t i = first_[at]; i != 0;) {
            const Entry& e = *entries_[i - 1];
            if (match(e.key)) return &e.value;
            i = e.next;
        }
        return nullptr;
    }
    // Keys are a few characters long: compared in place.
    static bool sameKey(const std::string& a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    struct Entry {
        std::string key;
        Value value;
        uint32_t next;  // the entry found before at the same position, 1-based; 0 none
    };
    std::vector<uint32_t> first_;                  // by position: the last entry put there, 1-based
    std::vector<std::unique_ptr<Entry>> entries_;  // each stays where it is while more are put
};

// The caches of one body, keyed by 1-based positions in it.
struct BodyCache {
    explicit BodyCache(const std::string& text);

    const std::string* text = nullptr;  // the body's own text (the key it is stored under)
    // An attached debugger's count of breakpoint changes when it found no breakpoint in the body
    // (in any function of this text): its statements then pass at a glance. 0: not known.
    uint32_t debuggerQuiet = 0;
    // By the position a statement starts at: in the low byte 0 unknown, 1 an expression, k the
    // table's entry k - 2; above it k, when the conversion of the statement's argument (or of
    // the expression statement itself) is expressionSteps[k - 1], 0 when none is known.
    std::vector<int32_t> statements;
    std::vector<int32_t> nextCode;   // the first position from here that may start a statement
    std::vector<int32_t> caseMarks;  // the first switch keyword from here (findCase)
    std::vector<int8_t> caseKinds;   // which keyword that is
    struct Argument {
        int32_t end;  // the position just past the terminator
        std::string text;
    };
    PositionStore<Argument> arguments;  // by start and terminator
    PositionStore<int32_t> found;       // FindOutsideQuotes, by start and target
    PositionStore<int32_t> blockEnds;   // by start, finder and loop variable
    // The block end found from a start by the one finder without a loop variable used there
    // first (its letter; 0 none yet).
    std::vector<char> blockKinds;
    std::vector<int32_t> blockAt;
    // An argument read and converted as an expression, by start and terminator.
    struct Expression {
        int32_t end;
        bool equalsCompares;
        std::string text;
        std::shared_ptr<const CompiledExpression> compiled;
        // A do's condition: the "loop" it needs was found after it without a report.
        mutable bool loopFollows = false;
        // An if's condition: where scanning goes on when it does not hold (0 unknown).
        mutable int32_t notTaken = 0;
    };
    PositionStore<Expression> expressions;
    std::vector<const Expression*> expressionSteps;
    // The conversion kept for the statement at position; null when none is.
    const Expression* statementExpression(int32_t position) const {
        const int32_t k = statements[static_cast<size_t>(position)] >> 8;
        return k == 0 ? nullptr : expressionSteps[static_cast<size_t>(k - 1)];
    }
    // Keeps the conversion of the statement's argument, found without a report, for the
    // statement at position (known already to the statement table).
    void keepStatementExpression(int32_t position, const Expression* known) {
        if (!known || expressionSteps.size() >= (size_t{1} << 22)) return;
        expressionSteps.push_back(known);
        int32_t& entry = statements[static_cast<size_t>(position)];
        entry = (entry & 0xff) | static_cast<int32_t>(expressionSteps.size() << 8);
    }
    // The conversions of the return statements run, by position and the function they ran in
    // (bodies alike in text share their caches).
    struct ReturnAt {
        int32_t position;
        std::string function;
        const Expression* known;
    };
    std::vector<ReturnAt> returns;
    // The labels of a case, each with its conversion, by the position after "case ".
    struct CaseLabel {
        std::string text;
        std::shared_ptr<const CompiledExpression> compiled;
        const std::string* literal;  // the literal the label is (LoneLiteral); null otherwise
    };
    struct CaseLabels {
        int32_t end;  // the position just past the ":"
        std::vector<CaseLabel> labels;
    };
    PositionStore<CaseLabels> caseLabels;
    // A newvar's list split once, by the position after the keyword (VariableStatements.h).
    PositionStore<std::shared_ptr<const NewvarList>> newvars;
    // Where a switch's value led, by the position its labels are searched from and the value,
    // kept when every label passed was a literal compared as it stands: the answer then depends
    // on the text and the value alone. A few values per switch are kept.
    PositionStore<int32_t> caseTargets;
    std::vector<uint8_t> caseTargetCount;  // by position: the values kept there
    static constexpr uint8_t kCaseTargetsKept = 16;
    // The same for a value that is a whole number, by the number: its text is its digits.
    struct CaseNumbers {
        static constexpr size_t kKept = 8;
        size_t count = 0;
        double values[kKept];
        int32_t targets[kKept];
    };
    std::vector<uint32_t> caseNumbersAt;  // by position: 1 + the index in caseNumbers, 0 none
    std::vector<CaseNumbers> caseNumbers;
};

// Bodies longer than this are run without body caches.
inline constexpr size_t kLargestCachedBody = size_t{1} << 20;

class Caches {
  public:
    Caches();
    ~Caches();
    Caches(const Caches&) = delete;
    Caches& operator=(const Caches&) = delete;

    bool enabled = true;
    // Errors reported so far; what was computed while this moved is not kept.
    uint64_t reports = 0;

    // The quick run, which the evaluator tries first and which sits above it (it calls script
    // functions): the plan made for a conversion's steps (numberPlan: one that runs without the
    // quick stack), and the run of a plan.
    struct QuickRunner {
        std::shared_ptr<const QuickPlan> (*plan)(const std::vector<Step>& steps, bool& numberPlan);
        bool (*run)(Runtime& rt, const QuickPlan& plan, const std::vector<Step>& steps,
                    std::string& value, KnownNumber* number);
    };
    const QuickRunner quickRunner;

    // Converted expressions by text, for "=" as assignment [0] and as comparison [1].
    std::unordered_map<std::string, std::shared_ptr<const CompiledExpression>> expressions[2];

    // Lists split at their commas (parameter lists, case labels), by text.
    std::unordered_map<std::string, std::vector<std::string>> commaLists;

    // Which body's caches are current, and for which string.
    struct Binding {
        BodyCache* body = nullptr;
        const char* data = nullptr;
        size_t size = 0;
        const RunningText* running = nullptr;  // the running text bound, at this version
        uint64_t version = 0;
    };

    // Makes the caches of this text the current ones (text is the running text). Only the start
    // of a body and the return from a call set the running text, and both bind; a body's run
    // gives back the binding it found when it ends, so that outside a run nothing is bound.
    // current() also checks that the running text is still the string that was bound.
    void bind(const RunningText& text);
    Binding binding() const { return bound_; }
    void restore(const Binding& binding) { bound_ = binding; }
    // The caches of the running text; null when off or when the text is not the bound one. A
    // short text lives inside the string object, so its address says nothing: it is compared.
    BodyCache* current(const std::string& text) const {
        if (!bound_.body || text.data() != bound_.data || text.size() != bound_.size)
            return nullptr;
        // A body that runs from its caches' own text is that text.
        if (bound_.size <= 32 && &text != bound_.body->text && *bound_.body->text != text)
            return nullptr;
        return bound_.body;
    }
    // The same of the running text: it is still the text bound while its version is.
    BodyCache* current(const RunningText& text) const {
        return bound_.running == &text && bound_.version == text.version() ? bound_.body : nullptr;
    }
    // Binds again after a call restored the caller's text (null: nothing bound).
    void rebind(BodyCache* body, const RunningText& text) {
        bound_ = {body, text.data(), text.size(), &text, text.version()};
    }

    // Storage of evaluation stacks that have gone (not a cache of results: always kept).
    StackStore& stacks() { return *stacks_; }
    // Storage of running texts that have gone, for the next body that runs from a copy (a
    // body's first run, or any run with the caches off): a returning call hands its copy back,
    // and the next call copies its body into it. Only a few, of ordinary bodies, are kept.
    void keepText(std::string&& text) {
        if (spareTexts_.size() < 64 && text.capacity() > 15 && text.capacity() <= 65536) {
            spareTexts_.push_back(std::move(text));
        }
    }
    void takeText(std::string& into, size_t size) {
        if (into.capacity() >= size || spareTexts_.empty()) return;
        into.swap(spareTexts_.back());
        spareTexts_.pop_back();
    }
    // The quick evaluator's stack.
    QuickStore& quick() { return *quick_; }

  private:
    std::unique_ptr<StackStore> stacks_;
    std::unique_ptr<QuickStore, QuickStoreDeleter> quick_;
    std::vector<std::string> spareTexts_;
    std::unordered_map<std::string, std::unique_ptr<BodyCache>> bodies_;
    Binding bound_;
};

// What compute gives from a position of the body; kept in store (when there is one) unless an
// error was reported while it ran.
template <typename Value, typename Compute>
Value cachedAt(Caches& caches, PositionStore<Value>* store, int32_t position, std::string_view key,
               Compute compute) {
    if (store) {
        if (const Value* hit = store->find(position, key)) return *hit;
    }
    const uint64_t before = caches.reports;
    Value result = compute();
    if (store && caches.reports == before) store->put(position, key, result);
    return result;
}

}  // namespace zoq
