// Paths as scripts write them and as this platform reads them. Scripts written on Windows build
// paths with `\`, so every path a script hands to the file built-ins and statements has each `\`
// turned into `/` first; nothing else about a path changes. Patterns may hold the wildcards `*`
// (any run of characters) and `?` (one character) in their last part.
#pragma once

#include <string>
#include <string_view>

namespace zoq {

std::string HostPath(std::string_view scriptPath);
// A path the system can take: one that holds no NUL character, which would cut it short.
bool ValidPath(std::string_view path);

// Whether the last part of the path holds a wildcard.
bool HasWildcards(std::string_view path);
// The folder part of a pattern ("." when there is none) and its last part.
struct PatternParts {
    std::string folder;
    std::string name;
};
PatternParts SplitPattern(const std::string& pattern);

// Whether `name` matches the wildcard pattern, letter case counting. A name that starts with a
// dot is matched like any other. As on the platform the scripts come from, a pattern that ends
// in ".*" also matches the names without that extension: "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace zoq
