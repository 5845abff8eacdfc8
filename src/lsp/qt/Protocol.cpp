/*
 * Translates between the structures of the language features and the JSON objects of the Language
 * Server Protocol. On the way in, positionFrom and rangeFrom check the client's values and give
 * nothing when a part is missing or malformed. On the way out, the toJson overloads build on one
 * another, so positions, ranges and markdown texts have one shape wherever they appear. Text is
 * converted from UTF-8 by toQString.
 */
#include "lsp/qt/Protocol.h"

namespace zoq::lsp {

namespace {

// CompletionItemKind and SymbolKind numbers of the protocol.
int completionKind(ItemKind kind) {
    // Keywords, functions, constants and variables have the numbers 14, 3, 21 and 6 here.
    // Built-ins share the function's number, and system variables are shown as constants.
    switch (kind) {
        case ItemKind::Keyword:
            return 14;
        case ItemKind::Builtin:
        case ItemKind::Function:
            return 3;
        case ItemKind::SystemVariable:
            return 21;
        case ItemKind::Variable:
            break;
    }
    return 6;
}

// Symbols are numbered separately from completion items, so a function is 12 here but 3 above.
const int kFunctionSymbol = 12;

QJsonObject markdown(const std::string& text) {
    return QJsonObject{{"kind", "markdown"}, {"value", toQString(text)}};
}

// toInt gives 0 for a number with a fraction, so 2.5 fails the last comparison. The upper bound
// keeps the value within what a Position can hold.
bool isCount(const QJsonValue& value) {
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() < 2147483647.0 &&
           value.toDouble() == static_cast<double>(value.toInt());
}

}  // namespace

QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<Position> positionFrom(const QJsonValue& value) {
    // A value that is not an object becomes an empty one, whose missing members then fail isCount.
    const QJsonObject object = value.toObject();
    if (!isCount(object.value("line")) || !isCount(object.value("character"))) return std::nullopt;
    return Position{object.value("line").toInt(), object.value("character").toInt()};
}

std::optional<Range> rangeFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const std::optional<Position> start = positionFrom(object.value("start"));
    const std::optional<Position> end = positionFrom(object.value("end"));
    // Only the presence of both ends is checked, not their order.
    if (!start || !end) return std::nullopt;
    return Range{*start, *end};
}

QJsonObject toJson(const Position& position) {
    return QJsonObject{{"line", position.line}, {"character", position.character}};
}

QJsonObject toJson(const Range& range) {
    return QJsonObject{{"start", toJson(range.start)}, {"end", toJson(range.end)}};
}

QJsonObject location(const QString& uri, const Range& range) {
    return QJsonObject{{"uri", uri}, {"range", toJson(range)}};
}

QJsonObject toJson(const CompletionItem& item) {
    QJsonObject object{{"label", toQString(item.label)},
                       {"kind", completionKind(item.kind)},
                       {"detail", toQString(item.detail)}};
    if (!item.documentation.empty()) object.insert("documentation", markdown(item.documentation));
    return object;
}

QJsonObject toJson(const HoverText& hover) {
    return QJsonObject{{"contents", markdown(hover.markdown)}, {"range", toJson(hover.range)}};
}

QJsonObject toJson(const Signature& signature) {
    QJsonArray forms;
    for (const SignatureForm& form : signature.forms) {
        QJsonArray parameters;
        for (const std::string& param : form.params)
            parameters.append(QJsonObject{{"label", toQString(param)}});
        QJsonObject information{{"label", toQString(form.label)}, {"parameters", parameters}};
        // The documentation belongs to the whole signature but is repeated in each form, because
        // the protocol attaches it to the single signatures.
        if (!signature.documentation.empty())
            information.insert("documentation", markdown(signature.documentation));
        forms.append(information);
    }
    return QJsonObject{{"signatures", forms},
                       {"activeSignature", signature.activeForm},
                       {"activeParameter", signature.activeParameter}};
}

QJsonObject toJson(const Symbol& symbol) {
    return QJsonObject{{"name", toQString(symbol.name)},
                       {"detail", toQString(symbol.detail)},
                       {"kind", kFunctionSymbol},
                       {"range", toJson(symbol.range)},
                       {"selectionRange", toJson(symbol.selection)}};
}

QJsonObject toJson(const Diagnostic& diagnostic) {
    return QJsonObject{{"range", toJson(diagnostic.range)},
                       {"severity", diagnostic.error ? 1 : 2},
                       {"source", "zoq"},
                       {"message", toQString(diagnostic.message)}};
}

// What is announced here must match what Server::feature and Server::notify handle; a new feature
// needs an entry in both places. No position encoding is named, so the protocol's default of
// UTF-16 columns applies.
QJsonObject capabilities() {
    return QJsonObject{
        {"textDocumentSync", QJsonObject{{"openClose", true}, {"change", 2}}},
        {"completionProvider", QJsonObject{{"triggerCharacters", QJsonArray{"."}}}},
        {"hoverProvider", true},
        {"signatureHelpProvider", QJsonObject{{"triggerCharacters", QJsonArray{"(", ","}}}},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
    };
}

}  // namespace zoq::lsp
