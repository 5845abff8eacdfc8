/*
 * Maps Qt's socket errors to the numbers scripts know, keeping Qt's own values out of scripts.
 */
#include "net/qt/ErrorNumbers.h"

#include "net/SocketCodes.h"

namespace zoq {

int16_t winsockErrorNumber(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return sockerror::Refused;
        case QAbstractSocket::RemoteHostClosedError:
            return sockerror::RemoteClosed;
        case QAbstractSocket::HostNotFoundError:
            return sockerror::HostNotFound;
        case QAbstractSocket::SocketTimeoutError:
            return sockerror::TimedOut;
        case QAbstractSocket::AddressInUseError:
            return sockerror::AddressInUse;
        case QAbstractSocket::SocketAccessError:
            return sockerror::AccessDenied;
        case QAbstractSocket::NetworkError:
            return sockerror::NetworkError;
        // Qt has more errors than scripts have numbers. The rest, such as an unsupported socket
        // operation, share one number, and the description sent with the event tells them apart.
        default:
            return sockerror::Other;
    }
}

}  // namespace zoq
