/*
 * Builds the outline of a script in one left-to-right pass over its bytes and answers lookups on
 * the result. BuildOutline reads a word at a time through a Walker, hands `function` and `newvar`
 * to their own readers and records other names followed by `(` as calls. The readers share that
 * Walker, so the place where one leaves it is where the pass resumes. Functions are appended in
 * text order before their bodies are walked, which is what lets EnclosingFunction assign each
 * `newvar` to its function. The remaining functions search a finished outline or find a single
 * name in the text.
 */
#include "lsp/ScriptOutline.h"

#include <cctype>

#include "builtins/Builtins.h"
#include "variables/Text.h"

namespace zoq::lsp {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A walk over the text that steps over strings and comments.
class Walker {
  public:
    explicit Walker(const std::string& text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }
    size_t at() const { return at_; }
    void moveTo(size_t offset) { at_ = offset; }
    // Past the end this gives '\0', which is neither a blank nor a name byte, so callers can look
    // ahead without a bounds check.
    char peek(size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }
    // Steps over a string or comment that starts here; false when none does.
    bool skipQuotedOrComment() {
        const char c = peek();
        if (c == '"') {
            // A string has no escapes here: the next quote closes it, and an unclosed one takes
            // the rest of the text.
            const size_t close = text_.find('"', at_ + 1);
            at_ = close == std::string::npos ? text_.size() : close + 1;
            return true;
        }
        if (c == '\'' || (c == '/' && peek(1) == '/')) {
            const size_t lineEnd = text_.find('\n', at_);
            at_ = lineEnd == std::string::npos ? text_.size() : lineEnd;
            return true;
        }
        return false;
    }
    // Leaves the walk on the first byte after the name; the name is empty when no name byte stands
    // here.
    NamePlace readName() {
        NamePlace place{std::string(), at_};
        while (!done() && IsNameByte(peek()))
            place.name += text_[at_++];
        return place;
    }
    // Crosses line ends too, unlike isBlank, so a function's name may stand on a later line than
    // its keyword.
    void skipBlanks() {
        while (!done() && std::isspace(static_cast<unsigned char>(peek())))
            ++at_;
    }

  private:
    // Held by reference: the text must outlive the walker.
    const std::string& text_;
    size_t at_ = 0;
};

// `from` must lie outside a string, since the quote state starts as unquoted. In `a = "x;y";` the
// `;` after x is passed over and the last one is found.
size_t findOutsideQuotes(const std::string& text, char what, size_t from) {
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == what) return i;
    }
    return std::string::npos;
}

void readDeclaration(const std::string& text, Walker& walk, size_t keyword, Outline& outline) {
    FunctionInfo info;
    info.start = keyword;
    walk.skipBlanks();
    info.name = walk.readName();
    const size_t open = text.find('(', walk.at());
    const size_t brace = text.find('{', walk.at());
    if (walk.peek() == '[') info.returnsArray = true;
    // A parenthesis after the brace belongs to the body: `function f { g(1); }` has no parameters.
    if (open != std::string::npos && (brace == std::string::npos || open < brace)) {
        const size_t close = text.find(')', open);
        const size_t last = close == std::string::npos ? text.size() : close;
        info.params = trimBlanks(text.substr(open + 1, last - open - 1));
        // The cursor moves past each parameter found, so a repeated name gets its own offset. In
        // `function f(a, a)` the search starts at 11 and finds the first at 11, then goes on from
        // 12 and finds the second at 14.
        size_t cursor = open + 1;
        for (const std::string& param : SplitParams(info.params)) {
            const size_t found = text.find(param, cursor);
            if (found == std::string::npos || found > last) break;
            info.paramNames.push_back({param, found});
            cursor = found + param.size();
        }
    }
    const size_t end = brace == std::string::npos ? std::string::npos : text.find('}', brace);
    info.end = end == std::string::npos ? text.size() : end + 1;
    // The body is walked for its own names; the walk goes on after the parameter list.
    walk.moveTo(brace == std::string::npos ? text.size() : brace + 1);
    outline.functions.push_back(std::move(info));
}

// Only a comma outside parentheses and brackets starts a new variable. `newvar a = f(1, 2), b;`
// records a, ignores f because no name is expected after a, skips the comma at depth 1 and records
// b after the comma at depth 0. The walk stops at the `;`.
void readNewvar(const std::string& text, Walker& walk, int32_t function, Outline& outline) {
    const size_t end = findOutsideQuotes(text, ';', walk.at());
    const size_t stop = end == std::string::npos ? text.size() : end;
    int depth = 0;
    bool expectName = true;
    while (walk.at() < stop) {
        if (walk.skipQuotedOrComment()) continue;
        const char c = walk.peek();
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == ',' && depth == 0) expectName = true;
        if (expectName && IsNameByte(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            outline.variables.push_back({walk.readName(), function});
            expectName = false;
            continue;
        }
        if (!isBlank(c) && c != ',') expectName = false;
        walk.moveTo(walk.at() + 1);
    }
}

// functionAt for the words of the walk, whose offsets only grow: every function found so far
// starts before the word, so the first one that has not ended before it holds it. A function
// that has ended before one word has ended before every later word.
class EnclosingFunction {
  public:
    // Keeps a reference, not a copy, because functions are still being added to the outline while
    // the walk asks.
    explicit EnclosingFunction(const Outline& outline) : outline_(outline) {}
    int32_t at(size_t offset) {
        while (first_ < outline_.functions.size() && outline_.functions[first_].end <= offset)
            ++first_;
        return first_ < outline_.functions.size() ? static_cast<int32_t>(first_) : -1;
    }

  private:
    const Outline& outline_;
    size_t first_ = 0;
};

}  // namespace

bool IsNameByte(char c) {
    // The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 can
    // be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '~';
}

// Empty pieces are dropped, so `a, ,b` gives a and b, and an empty list gives none.
std::vector<std::string> SplitParams(const std::string& params) {
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= params.size()) {
        const size_t comma = params.find(',', from);
        const size_t to = comma == std::string::npos ? params.size() : comma;
        const std::string name = trimBlanks(params.substr(from, to - from));
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return names;
}

Outline BuildOutline(const std::string& text) {
    Outline outline;
    Walker walk(text);
    EnclosingFunction enclosing(outline);
    while (!walk.done()) {
        // Comes before the word test, so that no word inside a string or comment is taken for a
        // keyword or a call.
        if (walk.skipQuotedOrComment()) continue;
        if (!IsNameByte(walk.peek())) {
            walk.moveTo(walk.at() + 1);
            continue;
        }
        const NamePlace word = walk.readName();
        const std::string lowered = lowerText(word.name);
        const int32_t function = enclosing.at(word.offset);
        if (lowered == "function" && isBlank(walk.peek())) {
            readDeclaration(text, walk, word.offset, outline);
        } else if (lowered == "newvar" && isBlank(walk.peek())) {
            readNewvar(text, walk, function, outline);
        } else {
            // Looks past blanks without moving the walk, so `f (1)` counts as a call just as
            // `f(1)` does. A statement word before a parenthesis, as in `if (a)`, is recorded too;
            // scriptFunction tells which names are the script's own functions.
            size_t next = walk.at();
            while (next < text.size() && isBlank(text[next]))
                ++next;
            const bool number = std::isdigit(static_cast<unsigned char>(word.name[0])) != 0;
            if (next < text.size() && text[next] == '(' && !number) outline.calls.push_back(word);
        }
    }
    return outline;
}

int32_t Outline::functionAt(size_t offset) const {
    for (size_t i = 0; i < functions.size(); ++i) {
        if (offset >= functions[i].start && offset < functions[i].end)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// When a name is declared twice, the first declaration is the one found.
int32_t Outline::findFunction(const std::string& name) const {
    for (size_t i = 0; i < functions.size(); ++i) {
        if (equalsNoCase(functions[i].name.name, name)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Goes from the nearest scope outward and keeps duplicates, so a caller that takes the first match
// gets the parameter or local before a global of the same name. `function` must be -1 or a valid
// index.
std::vector<NamePlace> Outline::visibleVariables(int32_t function) const {
    std::vector<NamePlace> names;
    if (function >= 0) {
        for (const NamePlace& param : functions[static_cast<size_t>(function)].paramNames)
            names.push_back(param);
    }
    for (const VariableInfo& variable : variables) {
        if (variable.function == function) names.push_back(variable.name);
    }
    for (const VariableInfo& variable : variables) {
        // At top level the loop above has already added the globals; the second test keeps them
        // from being listed twice.
        if (variable.function == -1 && function != -1) names.push_back(variable.name);
    }
    return names;
}

int32_t Outline::scriptFunction(const std::string& name) const {
    // The built-in test comes first, so a built-in's name gives -1 even when the script declares a
    // function of that name.
    if (name.empty() || IsBuiltinName(name)) return -1;
    return findFunction(name);
}

bool IsBuiltinName(const std::string& name) {
    return FindBuiltin(name) != nullptr;
}

Range NameRange(const TextDocument& document, const NamePlace& place) {
    return document.rangeOf(place.offset, place.name.size());
}

// Looks both ways from the offset: in `ab(c)`, offset 2 gives ab at 0 and offset 3 gives c at 3.
// Without a name byte on either side the result is empty and carries the offset itself, cut to the
// text's size.
NamePlace NameAt(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t start = offset;
    while (start > 0 && IsNameByte(text[start - 1]))
        --start;
    size_t end = offset;
    while (end < text.size() && IsNameByte(text[end]))
        ++end;
    return {text.substr(start, end - start), start};
}

}  // namespace zoq::lsp
