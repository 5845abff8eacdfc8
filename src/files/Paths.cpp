/*
 * Turns script paths into host form and matches file names against wildcard patterns. The
 * functions share no state. HasWildcards and SplitPattern cut at `/` only, so a path must pass
 * through HostPath first.
 */
#include "files/Paths.h"

#include <algorithm>

namespace zoq {

namespace {

// `*` and `?` with backtracking to the last star: linear in practice, never exponential.
bool plainMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            // A mismatch lets the last star take one more character and retries from there: `*ab`
            // on `aab` fails at the second `a`, then matches with resumeAt at 1.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so `a*` matches `a`.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::string HostPath(std::string_view scriptPath) {
    std::string path(scriptPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool ValidPath(std::string_view path) {
    return path.find('\0') == std::string_view::npos;
}

PatternParts SplitPattern(const std::string& pattern) {
    const size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) return {".", pattern};
    // A slash at index 0 is itself the folder: `/x*` gives `/` and `x*`.
    return {slash == 0 ? "/" : pattern.substr(0, slash), pattern.substr(slash + 1)};
}

bool HasWildcards(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (plainMatch(pattern, name)) return true;
    // `a.*` fails on `a` for want of a dot, so the bare `a` is tried.
    const bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
    return anyExtension && plainMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace zoq
