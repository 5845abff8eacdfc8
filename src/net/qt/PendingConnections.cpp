/*
 * Closes connections nobody adopted; taking the id out first leaves an already adopted connection
 * open.
 */
#include "net/qt/PendingConnections.h"

#include <unistd.h>

namespace zoq {

void PendingConnections::refuse(qintptr descriptor) {
    if (take(descriptor)) ::close(static_cast<int>(descriptor));
}

void PendingConnections::closeAll() {
    for (qintptr descriptor : held_)
        ::close(static_cast<int>(descriptor));
    held_.clear();
}

}  // namespace zoq
