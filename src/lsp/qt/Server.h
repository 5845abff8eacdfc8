// The language server: reads requests and notifications from the transport, answers each in
// the order it came, keeps the open documents and publishes their diagnostics. Requests that a
// later cancellation reaches before they are answered get the cancelled error; diagnostics go out
// once the messages that were waiting have been handled, so a burst of edits is checked once.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "lsp/LanguageService.h"
#include "lsp/qt/Transport.h"

namespace zoq::lsp {

class Server {
  public:
    explicit Server(Transport& transport) : transport_(transport) {}
    // Serves until `exit` or the end of the input; returns the exit status.
    int run();

  private:
    struct Message {
        QJsonObject json;
        // The documents' texts taken from the frame, which the message's "text" values name by
        // their index; empty when the message holds its texts itself.
        std::vector<std::string> texts;
    };
    struct Failure {
        int code;
        QString message;
    };
    using Answer = std::variant<QJsonValue, Failure>;

    void readWaiting();
    void take(Frame frame);
    void handle(Message& message);
    Answer answer(const QString& method, const QJsonObject& params);
    void notify(const QString& method, Message& message);
    void reply(const QJsonValue& id, const Answer& answer);
    void send(const QJsonObject& message);
    void publishDirty();
    void publish(const QString& uri);

    void didOpen(Message& message);
    void didChange(Message& message);
    void didClose(const QJsonObject& params);
    // The document a request names, or the failure to answer with.
    std::variant<const AnalyzedDocument*, Failure> documentOf(const QJsonObject& params);
    Answer feature(const QString& method, const QJsonObject& params);

    Transport& transport_;
    std::deque<Message> waiting_;
    std::set<QString> cancelled_;  // ids (as JSON text) of waiting requests
    std::map<QString, AnalyzedDocument> documents_;
    std::set<QString> dirty_;
    bool initialized_ = false;
    bool shutDown_ = false;
    std::optional<int> exitStatus_;
};

}  // namespace zoq::lsp
