/*
 * Answers where a name is declared, where a function is called and which functions a script has,
 * by looking the name at the cursor up in the outline and turning the places found there into
 * editor ranges.
 */
#include "lsp/Navigation.h"

#include "variables/Text.h"

namespace zoq::lsp {

std::optional<Range> Definition(const AnalyzedDocument& analyzed, const Position& at) {
    const TextDocument& document = analyzed.document();
    const Outline& outline = analyzed.outline();
    const size_t offset = document.offsetAt(at);
    const NamePlace name = NameAt(document.text(), offset);
    // Functions are tried first, so a script function hides a variable of the same name.
    const int32_t function = outline.scriptFunction(name.name);
    if (function >= 0)
        return NameRange(document, outline.functions[static_cast<size_t>(function)].name);
    if (name.name.empty()) return std::nullopt;
    // The first match wins, so the order of visibleVariables decides between variables of equal
    // name.
    for (const NamePlace& variable : outline.visibleVariables(outline.functionAt(offset))) {
        if (equalsNoCase(variable.name, name.name)) return NameRange(document, variable);
    }
    return std::nullopt;
}

std::vector<Range> References(const AnalyzedDocument& analyzed, const Position& at,
                              bool includeDeclaration) {
    const TextDocument& document = analyzed.document();
    const Outline& outline = analyzed.outline();
    const NamePlace name = NameAt(document.text(), document.offsetAt(at));
    const int32_t function = outline.scriptFunction(name.name);
    std::vector<Range> ranges;
    // Variables and unknown names have no references here, only script functions do.
    if (function < 0) return ranges;
    const FunctionInfo& info = outline.functions[static_cast<size_t>(function)];
    if (includeDeclaration) ranges.push_back(NameRange(document, info.name));
    for (const NamePlace& call : outline.calls) {
        // Calls match the declared name in any case, but a spelling that names a built-in is not
        // counted as a call of the script's function.
        if (equalsNoCase(call.name, info.name.name) && !IsBuiltinName(call.name))
            ranges.push_back(NameRange(document, call));
    }
    return ranges;
}

std::vector<Symbol> Symbols(const AnalyzedDocument& analyzed) {
    const TextDocument& document = analyzed.document();
    std::vector<Symbol> symbols;
    for (const FunctionInfo& function : analyzed.outline().functions) {
        if (function.name.name.empty()) continue;
        // The first range spans the whole function, the second just its name.
        symbols.push_back({function.name.name, "(" + function.params + ")",
                           document.rangeOf(function.start, function.end - function.start),
                           NameRange(document, function.name)});
    }
    return symbols;
}

}  // namespace zoq::lsp
