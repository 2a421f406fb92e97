#include "app/single_window/PeerCredentials.h"

#include <sys/socket.h>

namespace sundrask {

qint64 peerUserId(int socketDescriptor) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (socketDescriptor < 0 ||
        ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return -1;
    return qint64(credentials.uid);
}

} // namespace sundrask
