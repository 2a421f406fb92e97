#include "app/single_window/PeerCredentials.h"

#include <QFile>

#include <sys/socket.h>

namespace sundrask {

PeerCredentials peerCredentials(int socketDescriptor) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (socketDescriptor < 0 ||
        ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return {};
    return {qint64(credentials.uid), qint64(credentials.pid)};
}

QString processStartTime(qint64 processId) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold blanks and ")", so count from its last ")".
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // The start time is field 22 of the line; fields[0] here is field 3.
    constexpr qsizetype StartTimeField = 22 - 3;
    if (fields.size() <= StartTimeField)
        return {};
    return QString::fromLatin1(fields.at(StartTimeField));
}

} // namespace sundrask
