// The protocol's JSON shapes for the language features: positions, ranges, completion items,
// hover, signatures, symbols and diagnostics, built with Qt's JSON classes.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "lsp/LanguageService.h"

namespace zoq::lsp {

// Error codes of JSON-RPC and of the protocol.
namespace code {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int ServerNotInitialized = -32002;
inline constexpr int RequestCancelled = -32800;
}  // namespace code

QString toQString(const std::string& text);
std::optional<Position> positionFrom(const QJsonValue& value);
std::optional<Range> rangeFrom(const QJsonValue& value);
QJsonObject toJson(const Position& position);
QJsonObject toJson(const Range& range);
QJsonObject location(const QString& uri, const Range& range);
QJsonObject toJson(const CompletionItem& item);
QJsonObject toJson(const HoverText& hover);
QJsonObject toJson(const Signature& signature);
QJsonObject toJson(const Symbol& symbol);
QJsonObject toJson(const Diagnostic& diagnostic);
// The server's capabilities, for the answer to initialize.
QJsonObject capabilities();

}  // namespace zoq::lsp
