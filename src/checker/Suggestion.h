// The name a misspelt one most likely meant: the nearest by edits (a letter added, dropped or
// changed), when it is near enough to be a slip of the fingers.
#pragma once

#include <string>
#include <vector>

namespace zoq::check {

// "" when no candidate is near enough; letter case does not count.
std::string NearestName(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace zoq::check
