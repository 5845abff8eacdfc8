#include "lsp/qt/Server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <variant>

#include "lsp/Assist.h"
#include "lsp/Diagnostics.h"
#include "lsp/JsonText.h"
#include "lsp/Navigation.h"
#include "lsp/qt/Protocol.h"

namespace zoq::lsp {

namespace {

// The id is wrapped in an array because a QJsonDocument holds an array or object at its root. As
// JSON text the number 1 and the string "1" stay apart: `[1]` and `["1"]`.
QString idKey(const QJsonValue& id) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
}

bool isValidId(const QJsonValue& id) {
    // toInteger gives 0 for a fraction, so 1.5 is refused; null is refused too.
    return id.isString() || (id.isDouble() && id.toDouble() == static_cast<double>(id.toInteger()));
}

QString uriOf(const QJsonObject& params) {
    return params.value("textDocument").toObject().value("uri").toString();
}

QJsonObject paramsOf(const QJsonObject& message) {
    return message.value("params").toObject();
}

// The text a "text" value of the message stands for: one taken from the frame (the value is its
// index), or the value itself. A value that is no string is the empty text.
std::string textOf(std::vector<std::string>& texts, const QJsonValue& value) {
    if (texts.empty()) return value.toString().toStdString();
    bool number = false;
    const qsizetype index = value.toString().toLongLong(&number);
    if (!value.isString() || !number || index < 0 || index >= std::ssize(texts)) return {};
    return std::move(texts[static_cast<size_t>(index)]);
}

}  // namespace

int Server::run() {
    while (!exitStatus_) {
        std::optional<Frame> frame = transport_.read();
        if (!frame) break;
        take(std::move(*frame));
        readWaiting();
        while (!waiting_.empty() && !exitStatus_) {
            Message message = std::move(waiting_.front());
            waiting_.pop_front();
            handle(message);
            if (waiting_.empty()) readWaiting();
        }
        if (!exitStatus_) publishDirty();
    }
    return exitStatus_.value_or(shutDown_ ? 0 : 1);
}

// Takes every frame that can be read without waiting, so that cancellations reach the requests
// before them and edits in a row are checked once.
void Server::readWaiting() {
    while (transport_.hasPending()) {
        std::optional<Frame> frame = transport_.read();
        if (!frame) return;
        take(std::move(*frame));
    }
}

// A document's text is taken from the frame's bytes before the rest of the message is parsed,
// and the frame is let go before the message waits.
void Server::take(Frame frame) {
    if (!frame.fault.empty()) {
        reply(QJsonValue::Null, Failure{code::ParseError, QString::fromStdString(frame.fault)});
        return;
    }
    Message message;
    std::optional<TakenTexts> taken = TakeDocumentTexts(
        std::string_view(frame.body.constData(), static_cast<size_t>(frame.body.size())));
    if (taken) {
        frame.body.clear();
        frame.body = QByteArray::fromStdString(taken->rest);
        message.texts = std::move(taken->texts);
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(frame.body, &error);
    frame.body.clear();
    if (error.error != QJsonParseError::NoError) {
        reply(QJsonValue::Null, Failure{code::ParseError, "not JSON: " + error.errorString()});
        return;
    }
    message.json = json.object();
    const QJsonObject& object = message.json;
    const bool hasId = object.contains("id");
    if (!json.isObject() || !object.value("method").isString() ||
        (hasId && !isValidId(object.value("id")))) {
        // A response of the client to a request of ours carries no method: nothing to do.
        if (json.isObject() && hasId && !object.contains("method")) return;
        reply(hasId && isValidId(object.value("id")) ? object.value("id") : QJsonValue::Null,
              Failure{code::InvalidRequest, "not a request or notification"});
        return;
    }
    if (object.value("method").toString() == "$/cancelRequest") {
        cancelled_.insert(idKey(paramsOf(object).value("id")));
        return;
    }
    waiting_.push_back(std::move(message));
}

void Server::handle(Message& message) {
    const QString method = message.json.value("method").toString();
    if (!message.json.contains("id")) {
        notify(method, message);
        return;
    }
    const QJsonValue id = message.json.value("id");
    if (cancelled_.erase(idKey(id)) > 0) {
        reply(id, Failure{code::RequestCancelled, "request cancelled"});
        return;
    }
    reply(id, answer(method, paramsOf(message.json)));
}

Server::Answer Server::answer(const QString& method, const QJsonObject& params) {
    // Comes before the state checks because this request is what sets initialized_.
    if (method == "initialize") {
        initialized_ = true;
        return QJsonObject{{"capabilities", capabilities()},
                           {"serverInfo", QJsonObject{{"name", "zoq"}, {"version", ZOQ_VERSION}}}};
    }
    if (!initialized_) return Failure{code::ServerNotInitialized, "server not initialized"};
    if (shutDown_) return Failure{code::InvalidRequest, "server is shut down"};
    if (method == "shutdown") {
        // Only the flag changes here; the loop goes on until `exit` or the end of the input, and
        // later feature requests are refused.
        shutDown_ = true;
        return QJsonValue::Null;
    }
    return feature(method, params);
}

void Server::notify(const QString& method, Message& message) {
    if (method == "exit") {
        exitStatus_ = shutDown_ ? 0 : 1;
        return;
    }
    if (!initialized_ || shutDown_) return;
    if (method == "textDocument/didOpen") didOpen(message);
    if (method == "textDocument/didChange") didChange(message);
    if (method == "textDocument/didClose") didClose(paramsOf(message.json));
}

void Server::reply(const QJsonValue& id, const Answer& answer) {
    QJsonObject message{{"jsonrpc", "2.0"}, {"id", id}};
    // A null value still counts as a result: shutdown is answered with `"result":null`, not with
    // an error.
    if (const QJsonValue* result = std::get_if<QJsonValue>(&answer)) {
        message.insert("result", *result);
    } else {
        const Failure& failure = std::get<Failure>(answer);
        message.insert("error", QJsonObject{{"code", failure.code}, {"message", failure.message}});
    }
    send(message);
}

void Server::send(const QJsonObject& message) {
    transport_.write(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void Server::didOpen(Message& message) {
    const QJsonObject item = paramsOf(message.json).value("textDocument").toObject();
    const QString uri = item.value("uri").toString();
    if (uri.isEmpty()) return;
    // The document that was open under the same name goes before the new one comes.
    documents_.erase(uri);
    documents_.emplace(uri, AnalyzedDocument(textOf(message.texts, item.value("text"))));
    dirty_.insert(uri);
}

void Server::didChange(Message& message) {
    const QJsonObject params = paramsOf(message.json);
    const auto found = documents_.find(uriOf(params));
    if (found == documents_.end()) return;
    for (const QJsonValue& change : params.value("contentChanges").toArray()) {
        const QJsonObject object = change.toObject();
        std::string text = textOf(message.texts, object.value("text"));
        if (!object.contains("range")) {
            found->second.setText(std::move(text));
        } else if (const std::optional<Range> range = rangeFrom(object.value("range"))) {
            found->second.replace(*range, text);
        }
    }
    dirty_.insert(found->first);
}

void Server::didClose(const QJsonObject& params) {
    const QString uri = uriOf(params);
    if (documents_.erase(uri) == 0) return;
    dirty_.erase(uri);
    // The empty list makes the client remove the diagnostics it still shows for the document.
    send(QJsonObject{{"jsonrpc", "2.0"},
                     {"method", "textDocument/publishDiagnostics"},
                     {"params", QJsonObject{{"uri", uri}, {"diagnostics", QJsonArray()}}}});
}

void Server::publishDirty() {
    // The set holds each document once, so three edits to one document in a burst lead to one
    // check.
    for (const QString& uri : dirty_)
        publish(uri);
    dirty_.clear();
}

void Server::publish(const QString& uri) {
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return;
    QJsonArray diagnostics;
    for (const Diagnostic& diagnostic : Diagnose(found->second.document()))
        diagnostics.append(toJson(diagnostic));
    send(QJsonObject{{"jsonrpc", "2.0"},
                     {"method", "textDocument/publishDiagnostics"},
                     {"params", QJsonObject{{"uri", uri}, {"diagnostics", diagnostics}}}});
}

std::variant<const AnalyzedDocument*, Server::Failure> Server::documentOf(
    const QJsonObject& params) {
    const QString uri = uriOf(params);
    if (uri.isEmpty()) return Failure{code::InvalidParams, "textDocument.uri missing"};
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return Failure{code::InvalidParams, "document not open: " + uri};
    // The pointer stays valid until the entry is erased from the map; feature uses it only while
    // answering one request.
    return &found->second;
}

Server::Answer Server::feature(const QString& method, const QJsonObject& params) {
    static const std::set<QString> known = {
        "textDocument/completion", "textDocument/hover",      "textDocument/signatureHelp",
        "textDocument/definition", "textDocument/references", "textDocument/documentSymbol"};
    // The method is checked before the parameters, so an unknown one is reported as such even when
    // its parameters are unusable too.
    if (!known.count(method)) return Failure{code::MethodNotFound, "unknown method: " + method};
    const auto document = documentOf(params);
    if (const Failure* failure = std::get_if<Failure>(&document)) return *failure;
    const AnalyzedDocument& analyzed = *std::get<const AnalyzedDocument*>(document);
    const QString uri = uriOf(params);
    // Handled before the position is read, since this request has none.
    if (method == "textDocument/documentSymbol") {
        QJsonArray symbols;
        for (const Symbol& symbol : Symbols(analyzed))
            symbols.append(toJson(symbol));
        return symbols;
    }
    const std::optional<Position> at = positionFrom(params.value("position"));
    if (!at) return Failure{code::InvalidParams, "position missing or invalid"};
    if (method == "textDocument/completion") {
        QJsonArray items;
        for (const CompletionItem& item : Complete(analyzed, *at))
            items.append(toJson(item));
        return QJsonObject{{"isIncomplete", false}, {"items", items}};
    }
    if (method == "textDocument/hover") {
        const std::optional<HoverText> hover = Hover(analyzed, *at);
        // Finding nothing is not an error: hover, signature help and definition then answer with
        // null.
        return hover ? QJsonValue(toJson(*hover)) : QJsonValue::Null;
    }
    if (method == "textDocument/signatureHelp") {
        const std::optional<Signature> signature = SignatureAt(analyzed, *at);
        return signature ? QJsonValue(toJson(*signature)) : QJsonValue::Null;
    }
    if (method == "textDocument/definition") {
        const std::optional<Range> range = Definition(analyzed, *at);
        // The result is a range without a document of its own, so it is placed in the document the
        // request named.
        return range ? QJsonValue(location(uri, *range)) : QJsonValue::Null;
    }
    // Only references is left at this point, so a method added to `known` needs its own branch
    // above. The declaration is included unless the client says otherwise.
    const bool withDeclaration =
        params.value("context").toObject().value("includeDeclaration").toBool(true);
    QJsonArray locations;
    for (const Range& range : References(analyzed, *at, withDeclaration))
        locations.append(location(uri, range));
    return locations;
}

}  // namespace zoq::lsp
