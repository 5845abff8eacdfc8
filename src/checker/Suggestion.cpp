/*
 * Finds the candidate that needs the fewest one-character edits to become the given word,
 * comparing lower-case copies and keeping one row of the edit table at a time.
 */
#include "checker/Suggestion.h"

#include <algorithm>

#include "variables/Text.h"

namespace zoq::check {

namespace {

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // diagonal holds the previous row's value at j - 1, which row[j - 1] has already lost.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string lowered = lowerText(word);
    const size_t allowed = lowered.size() <= 4 ? 1 : 2;
    std::string best;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const size_t distance = editDistance(lowered, lowerText(candidate));
        // Distance 0 is passed over, so the word itself is never suggested. On a tie the earlier
        // candidate stays.
        if (distance > 0 && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace zoq::check
