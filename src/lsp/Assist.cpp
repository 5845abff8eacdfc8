/*
 * Turns a cursor position in an analyzed script into completion items, hover text or a signature.
 * Every request first converts the position to an offset in the document, then finds the name or
 * the open call there and looks it up in the built-in tables, the script's outline and the
 * reference. The order of the lookups is the rule of precedence: built-ins come before the
 * script's own functions, and library functions after them. Completion gets this by adding groups
 * in that order and dropping repeated labels; the other two test the sources one after the other.
 * Nothing is kept between requests.
 */
#include "lsp/Assist.h"

#include <set>

#include "builtins/Builtins.h"
#include "interpreter/Scanner.h"
#include "lsp/Reference.h"
#include "net/Events.h"
#include "variables/Text.h"

namespace zoq::lsp {

namespace {

// The system variables: those set at start and those computed when read.
const char* const kSystemVariables[] = {"zoq.systemfolder", "zoq.crlf", "zoq.path", "zoq.file",
                                        "zoq.args",         "True",     "False",    "zoq.command",
                                        "zoq.tick",         "zoq.time", "zoq.vars", "zoq.text"};

// Words of the language that start no statement of their own.
const char* const kOtherKeywords[] = {"function", "then", "elseif", "to", "step", "preserve"};
// Words that belong to another statement show that statement's entry.
const std::pair<const char*, const char*> kPartOf[] = {
    {"then", "if"}, {"to", "for"}, {"step", "for"}, {"preserve", "resize"}};

// A name the reference does not list gives an empty text, so callers can use the result without a
// check.
std::string documentation(const std::string& name) {
    const ReferenceEntry* entry = BuiltInReference().find(name);
    return entry ? entry->markdown : std::string();
}

// The entry's title serves as the label only when the entry is callable; otherwise the bare name
// with empty parentheses stands in.
std::string builtinLabel(const std::string& name) {
    const ReferenceEntry* entry = BuiltInReference().find(name);
    return entry && entry->callable ? entry->title : name + "()";
}

// Takes the whole line on which the function starts, so anything else written on that line shows
// up too.
std::string declarationLine(const TextDocument& document, const FunctionInfo& function) {
    const Position at = document.positionAt(function.start);
    const size_t start = document.lineStart(at.line);
    return trimBlanks(document.text().substr(start, document.lineEnd(at.line) - start));
}

std::vector<std::string> keywordLabels() {
    std::vector<std::string> labels;
    for (std::string keyword : StatementKeywords()) {
        // Comment markers are in the statement table but are nothing to complete or explain.
        if (keyword == "'" || keyword == "//") continue;
        // Drops the one blank that may end a table entry. Other endings such as ";" stay in the
        // label, and isKeyword allows for them.
        if (keyword.back() == ' ') keyword.pop_back();
        labels.push_back(keyword);
    }
    for (const char* keyword : kOtherKeywords)
        labels.emplace_back(keyword);
    return labels;
}

// Compares case exactly, so the caller passes the word in lower case. A label may still carry its
// punctuation: the word "hide" also matches a label "hide;".
bool isKeyword(const std::string& word) {
    for (const std::string& keyword : keywordLabels()) {
        if (keyword == word || keyword == word + ";" || keyword == word + ":" ||
            keyword == word + "[")
            return true;
    }
    return false;
}

// The first item with a label wins and later ones are dropped, ignoring case. The order in which
// Complete adds its groups therefore decides which description a shared name gets.
void addUnique(std::vector<CompletionItem>& items, std::set<std::string>& seen,
               CompletionItem item) {
    if (!seen.insert(lowerText(item.label)).second) return;
    items.push_back(std::move(item));
}

// The commas counted are those directly inside this call's parentheses, so their number is also
// the zero-based index of the argument being written.
struct OpenCall {
    NamePlace name;
    int32_t commas = 0;
};

// The innermost call whose parentheses are open at the offset, read from the line's start.
std::optional<OpenCall> openCallAt(const TextDocument& document, size_t offset) {
    const std::string& text = document.text();
    const int32_t line = document.positionAt(offset).line;
    // One element per open parenthesis, empty where no name stands before it. The empty ones must
    // be kept so that each ")" closes its own "(" and a comma inside a mere grouping is not
    // counted for the call around it.
    std::vector<std::optional<OpenCall>> open;
    bool quoted = false;
    for (size_t i = document.lineStart(line); i < offset; ++i) {
        const char c = text[i];
        // Parentheses and commas inside quotes are skipped. A doubled quote flips the state twice
        // and so leaves it as it was.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') {
            const NamePlace name = NameAt(text, i);
            open.push_back(name.name.empty() ? std::nullopt : std::optional<OpenCall>({name, 0}));
        } else if (c == ')' && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back()) {
            open.back()->commas += 1;
        }
    }
    // Groupings still open at the cursor are passed over to reach the call around them: in "foo(1,
    // (2 + 3" the inner parenthesis is dropped and foo remains with one comma, its second
    // argument.
    while (!open.empty() && !open.back())
        open.pop_back();
    if (open.empty()) return std::nullopt;
    return open.back();
}

// Whether the name at the cursor is the one a function declaration names: only `function`
// stands before it on its line.
bool namesAFunction(const TextDocument& document, const NamePlace& around) {
    const std::string& text = document.text();
    // The text from the line's start up to the name, not up to the cursor, so the answer is the
    // same wherever in the name the cursor stands.
    const size_t start = document.lineStart(document.positionAt(around.offset).line);
    return lowerText(trimBlanks(text.substr(start, around.offset - start))) == "function";
}

// The generic socket handlers, as a declaration writes them.
void addGenericHandlers(std::vector<CompletionItem>& items, std::set<std::string>& seen) {
    for (const SocketEvent& event : SocketEventTable()) {
        const std::string name = std::string(kGenericHandlerPrefix) + event.suffix;
        std::string params = kGenericNameParameter;
        for (const char* param : event.params)
            params += std::string(", ") + param;
        addUnique(items, seen,
                  {name, ItemKind::Function, "function " + name + "(" + params + ")",
                   std::string("The generic socket handler of ") + event.what +
                       ": it serves every instance without a function `NAME" + event.suffix +
                       "` of its own, and gets the instance's name first."});
    }
}

}  // namespace

std::vector<CompletionItem> Complete(const AnalyzedDocument& analyzed, const Position& at) {
    const TextDocument& document = analyzed.document();
    const Outline& outline = analyzed.outline();
    const size_t offset = document.offsetAt(at);
    std::vector<CompletionItem> items;
    std::set<std::string> seen;
    for (const char* variable : kSystemVariables)
        addUnique(items, seen,
                  {variable, ItemKind::SystemVariable, "system variable", documentation(variable)});
    const NamePlace around = NameAt(document.text(), offset);
    // The part of the name left of the cursor: with the cursor after "pa" in "zoq.path" this is
    // "zoq.pa".
    const std::string typed = around.name.substr(0, offset - around.offset);
    // The system variables must already be in the list here, since this return leaves out
    // everything added below.
    if (lowerText(typed).rfind("zoq.", 0) == 0) return items;
    for (const std::string& keyword : keywordLabels())
        addUnique(items, seen, {keyword, ItemKind::Keyword, "keyword", documentation(keyword)});
    for (const BuiltinFunction& builtin : AllBuiltins()) {
        const std::string name(builtin.name);
        addUnique(items, seen, {name, ItemKind::Builtin, builtinLabel(name), documentation(name)});
    }
    for (const FunctionInfo& function : outline.functions) {
        // A declaration may have no name yet while it is being typed.
        if (function.name.name.empty()) continue;
        addUnique(items, seen,
                  {function.name.name, ItemKind::Function,
                   "function " + function.name.name + "(" + function.params + ")", ""});
    }
    if (namesAFunction(document, around)) addGenericHandlers(items, seen);
    // After the script's functions: a library name yields to a function the script declares.
    for (const BuiltinFunction& builtin : LibraryFunctions()) {
        const std::string name(builtin.name);
        addUnique(items, seen, {name, ItemKind::Builtin, builtinLabel(name), documentation(name)});
    }
    for (const NamePlace& variable : outline.visibleVariables(outline.functionAt(offset))) {
        // Keeps the word being typed from being offered as its own completion. The comparison is
        // exact, so a spelling in other case is still offered.
        if (variable.name != typed)
            addUnique(items, seen, {variable.name, ItemKind::Variable, "variable", ""});
    }
    return items;
}

std::optional<HoverText> Hover(const AnalyzedDocument& analyzed, const Position& at) {
    const TextDocument& document = analyzed.document();
    const NamePlace name = NameAt(document.text(), document.offsetAt(at));
    if (name.name.empty()) return std::nullopt;
    const Range range = NameRange(document, name);
    if (IsBuiltinName(name.name)) return HoverText{documentation(name.name), range};
    const int32_t function = analyzed.outline().scriptFunction(name.name);
    // A negative index means the script declares no such function, and the search goes on to the
    // library and the keywords.
    if (function >= 0) {
        const FunctionInfo& info = analyzed.outline().functions[static_cast<size_t>(function)];
        return HoverText{"```\n" + declarationLine(document, info) + "\n```\n", range};
    }
    if (FindLibraryFunction(name.name)) return HoverText{documentation(name.name), range};
    std::string word = lowerText(name.name);
    // The loop may run on after a match because no statement on the right side is itself listed as
    // a part: "step" becomes "for" and stays so.
    for (const auto& [part, statement] : kPartOf) {
        if (word == part) word = statement;
    }
    const ReferenceEntry* entry = BuiltInReference().find(word);
    if (entry && !entry->callable) return HoverText{entry->markdown, range};
    // A callable entry is not shown for a plain word, and a word that is no keyword gets no hover.
    // What is left is a keyword without an entry of its own, explained by a section that mentions
    // it.
    if (entry || !isKeyword(word)) return std::nullopt;
    const ReferenceEntry* section = BuiltInReference().findMention(word);
    if (!section) return std::nullopt;
    return HoverText{section->markdown, range};
}

std::optional<Signature> SignatureAt(const AnalyzedDocument& analyzed, const Position& at) {
    const TextDocument& document = analyzed.document();
    const std::optional<OpenCall> call = openCallAt(document, document.offsetAt(at));
    if (!call) return std::nullopt;
    Signature signature;
    signature.activeParameter = call->commas;
    const std::string& name = call->name.name;
    std::vector<std::vector<std::string>> forms;
    // The 56 come before the script's functions, the library's names after them.
    const int32_t function = IsBuiltinName(name) ? -1 : analyzed.outline().findFunction(name);
    if (function >= 0) {
        // A script function has exactly one form, made of its declared parameter names.
        forms.emplace_back();
        for (const NamePlace& param :
             analyzed.outline().functions[static_cast<size_t>(function)].paramNames)
            forms.back().push_back(param.name);
    } else if (IsBuiltinName(name) || FindLibraryFunction(name)) {
        const ReferenceEntry* entry = BuiltInReference().find(name);
        // Without a reference entry a single form with no parameters is used, so the call still
        // shows as its name and "()".
        forms = entry ? entry->forms : std::vector<std::vector<std::string>>{{}};
        signature.documentation = documentation(name);
    } else {
        return std::nullopt;
    }
    for (const std::vector<std::string>& params : forms) {
        SignatureForm form{name + "(", params};
        for (size_t i = 0; i < params.size(); ++i)
            form.label += (i ? ", " : "") + params[i];
        form.label += ")";
        signature.forms.push_back(std::move(form));
    }
    // The first form with room for the argument the cursor is in.
    for (size_t i = 0; i < signature.forms.size(); ++i) {
        // With forms of one and three parameters and one comma typed, the first fails (1 > 1) and
        // the second is chosen (3 > 1). When no form has room, activeForm keeps its initial value;
        // a form without parameters never has room, even at zero commas.
        if (static_cast<int32_t>(signature.forms[i].params.size()) > call->commas) {
            signature.activeForm = static_cast<int32_t>(i);
            break;
        }
    }
    return signature;
}

}  // namespace zoq::lsp
