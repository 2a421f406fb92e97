#pragma once

#include <QString>
#include <QtGlobal>

namespace sundrask {

// The process at the other end of a connected local socket (SO_PEERCRED). Both are -1 when the
// system does not say; the process id is 0 when that process lies outside this one's view.
struct PeerCredentials {
    qint64 userId = -1;
    qint64 processId = -1;
};
PeerCredentials peerCredentials(int socketDescriptor);

// When the process started, in clock ticks since boot, as text; empty when it cannot be read.
// With the id it names one process, however often ids are reused.
QString processStartTime(qint64 processId);

} // namespace sundrask
