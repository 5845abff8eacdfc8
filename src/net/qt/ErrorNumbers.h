// Qt's socket errors as the error numbers a script's `_error` handler receives.
#pragma once

#include <QAbstractSocket>
#include <cstdint>

namespace zoq {

int16_t winsockErrorNumber(QAbstractSocket::SocketError error);

}  // namespace zoq
