#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// What decides where the running window of a session listens: the environment of the start.
struct SessionChannelPlace {
    QString runtimeFolder;  // $XDG_RUNTIME_DIR, empty when unset
    QString fallbackFolder; // empty for the user's folder in the temporary folder
                            // (base/UserPrivateFolder.h), made only when it is needed
    QString waylandDisplay; // $WAYLAND_DISPLAY
    QString x11Display;     // $DISPLAY

    static SessionChannelPlace current();
};

// The socket on which the running window takes the paths of later starts, and the lock file
// whose holder is that window. Both lie in a folder only the user can enter: the session's
// runtime folder, or the private per-user folder when there is none. A window on another
// display cannot be raised on this one, so each display has a channel of its own.
class SessionChannel {
public:
    // The runtime folder when it is set and private; else the fallback folder, created with
    // mode 0700 when missing. A runtime folder that is not private is passed over with a line
    // in `warnings`; when neither folder is private a Failure says why, and nothing is used.
    static SessionChannel locate(const SessionChannelPlace& place, QStringList* warnings);

    const QString& folder() const { return m_folder; }
    QString socketPath() const { return m_folder + u'/' + m_name + QStringLiteral(".socket"); }
    QString lockPath() const { return m_folder + u'/' + m_name + QStringLiteral(".lock"); }

private:
    SessionChannel(QString folder, QString name)
        : m_folder(std::move(folder)), m_name(std::move(name)) {}
    QString m_folder;
    QString m_name;
};

// The file name stem of the channel of a display: "sundrask", then the Wayland display and the
// X display (":0" and ":0.0" name the same), each reduced to letters, digits, ".", "_" and "-".
QString sessionChannelName(const QString& waylandDisplay, const QString& x11Display);

} // namespace sundrask
