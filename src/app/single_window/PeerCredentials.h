#pragma once

#include <QtGlobal>

namespace sundrask {

// The user id of the process at the other end of a connected local socket (SO_PEERCRED), or -1
// when the system does not say.
qint64 peerUserId(int socketDescriptor);

} // namespace sundrask
