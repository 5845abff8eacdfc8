#define PCRE2_CODE_UNIT_WIDTH 8
#include "builtins/PatternCache.h"

#include <pcre2.h>

#include <cstdint>
#include <new>
#include <unordered_map>

#include "Fault.h"
#include "builtins/Arguments.h"
#include "host/MemoryLimit.h"
#include "variables/Value.h"

namespace zoq {

namespace {

// Far beyond what a pattern that terminates needs on texts of a few megabytes, and reached in
// well under a second by one that backtracks without end.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

void* allocate(PCRE2_SIZE size, void*) {
    return ::operator new(size, std::nothrow);
}
void release(void* block, void*) {
    ::operator delete(block);
}

std::string errorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0
               ? "error " + IntText(code)
               : std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

std::string characterText(PCRE2_SIZE offset) {
    return " at character " + IntText(static_cast<int64_t>(offset) + 1);
}

// A failure of a match that is no syntax error of what the script wrote.
[[noreturn]] void raiseMatchFailure(int code) {
    if (code == PCRE2_ERROR_NOMEMORY) throw OutOfMemory();
    if (code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT ||
        code == PCRE2_ERROR_HEAPLIMIT)
        throw Fault("Pattern too complex: " + errorText(code));
    throw Fault("Pattern error: " + errorText(code));
}

PCRE2_SPTR bytes(const std::string& text) {
    return reinterpret_cast<PCRE2_SPTR>(text.data());
}

}  // namespace

struct PatternCache::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

struct PatternCache::Impl {
    pcre2_general_context* general = nullptr;
    pcre2_compile_context* compile = nullptr;
    pcre2_match_context* match = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Compiled>> patterns;

    Impl() {
        general = pcre2_general_context_create(allocate, release, nullptr);
        compile = pcre2_compile_context_create(general);
        match = pcre2_match_context_create(general);
        if (!general || !compile || !match) throw OutOfMemory();
        pcre2_set_match_limit(match, kMatchLimit);
        pcre2_set_heap_limit(match, kHeapLimitKiB);
    }
    ~Impl() {
        patterns.clear();
        pcre2_match_context_free(match);
        pcre2_compile_context_free(compile);
        pcre2_general_context_free(general);
    }

    // pcre2_match from the start of the text: the number of pairs set, 0 when none matched.
    int run(Compiled& c, const std::string& text) {
        const int rc = pcre2_match(c.code, bytes(text), text.size(), 0, 0, c.data, match);
        if (rc == PCRE2_ERROR_NOMATCH) return 0;
        if (rc < 0) raiseMatchFailure(rc);
        return rc == 0 ? static_cast<int>(pcre2_get_ovector_count(c.data)) : rc;
    }
};

PatternCache::PatternCache() = default;
PatternCache::~PatternCache() = default;

size_t PatternCache::size() const {
    return impl_ ? impl_->patterns.size() : 0;
}

PatternCache::Compiled& PatternCache::compiled(const std::string& pattern) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    auto& patterns = impl_->patterns;
    if (const auto found = patterns.find(pattern); found != patterns.end()) return *found->second;
    int error = 0;
    PCRE2_SIZE offset = 0;
    auto fresh = std::make_unique<Compiled>();
    fresh->code = pcre2_compile(bytes(pattern), pattern.size(), PCRE2_NEVER_UTF | PCRE2_NEVER_UCP,
                                &error, &offset, impl_->compile);
    if (!fresh->code) {
        if (error == PCRE2_ERROR_HEAP_FAILED) throw OutOfMemory();
        throw Fault("Bad pattern: " + errorText(error) + characterText(offset));
    }
    fresh->data = pcre2_match_data_create_from_pattern(fresh->code, impl_->general);
    if (!fresh->data) throw OutOfMemory();
    if (patterns.size() >= kCapacity) patterns.clear();
    return *patterns.emplace(pattern, std::move(fresh)).first->second;
}

bool PatternCache::matches(const std::string& text, const std::string& pattern) {
    Compiled& c = compiled(pattern);
    return impl_->run(c, text) > 0;
}

std::vector<std::string> PatternCache::find(const std::string& text, const std::string& pattern) {
    Compiled& c = compiled(pattern);
    std::vector<std::string> pieces;
    if (impl_->run(c, text) == 0) return pieces;
    uint32_t groups = 0;
    pcre2_pattern_info(c.code, PCRE2_INFO_CAPTURECOUNT, &groups);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(c.data);
    for (uint32_t i = 0; i <= groups; ++i) {
        const PCRE2_SIZE start = ovector[2 * i];
        const PCRE2_SIZE end = ovector[2 * i + 1];
        // A group that took no part is unset; \K may put a start after its end.
        if (start == PCRE2_UNSET || start > end) {
            pieces.emplace_back();
        } else {
            pieces.push_back(text.substr(start, end - start));
        }
    }
    return pieces;
}

std::string PatternCache::replace(const std::string& text, const std::string& pattern,
                                  const std::string& with) {
    Compiled& c = compiled(pattern);
    const uint32_t options =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    std::string result(text.size() + with.size() + 64, '\0');
    for (int round = 0; round < 2; ++round) {
        PCRE2_SIZE length = result.size();
        const int rc = pcre2_substitute(c.code, bytes(text), text.size(), 0, options, c.data,
                                        impl_->match, bytes(with), with.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(result.data()), &length);
        if (rc >= 0) {
            result.resize(length);
            return result;
        }
        if (rc == PCRE2_ERROR_NOMEMORY && round == 0) {
            // Too small a buffer: length is what the whole result needs.
            args::checkLength(static_cast<int64_t>(length));
            result.assign(length, '\0');
            continue;
        }
        if (rc == PCRE2_ERROR_NOMEMORY || rc == PCRE2_ERROR_MATCHLIMIT ||
            rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
            raiseMatchFailure(rc);
        throw Fault("Bad replacement: " + errorText(rc) + characterText(length));
    }
    throw OutOfMemory();
}

}  // namespace zoq
