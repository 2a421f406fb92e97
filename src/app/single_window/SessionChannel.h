#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sundrask {

// What decides where the running window of a session listens: the environment of the start.
struct SessionChannelPlace {
    QString runtimeFolder;   // $XDG_RUNTIME_DIR, empty when unset
    QString temporaryFolder; // the temporary folder
    QString displayServers;  // the display servers the window shows on (displayServerIdentity)

    static SessionChannelPlace current();
};

// The socket on which the running window takes the paths of later starts, and the lock file
// whose holder is that window. Both lie in a folder only the user can enter: the session's
// runtime folder, or a per-user folder in the temporary folder. A window on another display
// cannot be raised on this one, so each display has a channel of its own, named by a hash of
// its display servers: short and of fixed length, whatever the display's names.
class SessionChannel {
public:
    // The channel in the runtime folder, when that is set and private; else nothing, with the
    // reason in `problem` (empty when the folder is unset).
    static std::optional<SessionChannel> inRuntimeFolder(const SessionChannelPlace& place,
                                                         QString* problem);
    // The channel in the per-user folder of the temporary folder, "sundrask-<uid>", made with
    // mode 0700 when missing. A name another user took (or that is not a private folder) is
    // passed over for the next one, "sundrask-<uid>-1" and so on, the same way at every start;
    // nothing, with the reason, only when all of them are taken.
    static std::optional<SessionChannel> inTemporaryFolder(const SessionChannelPlace& place,
                                                           QString* problem);

    const QString& folder() const { return m_folder; }
    QString socketPath() const { return m_folder + u'/' + m_name + QStringLiteral(".socket"); }
    QString lockPath() const { return m_folder + u'/' + m_name + QStringLiteral(".lock"); }

private:
    SessionChannel(QString folder, QString name)
        : m_folder(std::move(folder)), m_name(std::move(name)) {}
    QString m_folder;
    QString m_name;
};

// The file name stem of a display's channel: "sundrask-" and 16 hexadecimal digits.
QString sessionChannelName(const QString& displayServers);

} // namespace sundrask
