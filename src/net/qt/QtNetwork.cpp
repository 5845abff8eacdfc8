/*
 * Builds transports around one shared set of pending descriptors and answers host lookups
 * synchronously.
 */
#include "net/qt/QtNetwork.h"

#include <QHostAddress>
#include <QHostInfo>

#include "net/qt/QtTransport.h"

namespace zoq {

// The transport keeps references to events and pending_, so both must outlive it; limits_ is
// copied.
std::unique_ptr<Transport> QtNetwork::createTransport(int16_t index, SocketEvents& events) {
    return std::make_unique<QtTransport>(index, events, pending_, limits_);
}

std::string QtNetwork::localHostName() {
    return QHostInfo::localHostName().toStdString();
}

std::string QtNetwork::firstAddress(const std::string& hostName) {
    // Blocks the calling thread until the lookup ends.
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(hostName));
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address.toString().toStdString();
        }
    }
    // Reached when the lookup fails or yields no IPv4 address.
    return std::string();
}

}  // namespace zoq
