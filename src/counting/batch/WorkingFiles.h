#pragma once

#include <QString>

#include <utility>

namespace sundrask {

// The temporary folder, read anew at every use: TEMP when set, else TMPDIR, else /tmp, as an
// absolute path without a trailing "/".
QString temporaryFolder();

// The files one count works with. They never sit directly in the shared temporary folder but in
// a private per-user folder inside it, <temporary folder>/sundrask-<uid>, that only the user can
// enter; and within that in a fresh folder of the count's own, so any number of counts, in any
// number of copies of the program, never touch each other's files.
class WorkingFiles {
public:
    // The per-user folder of the current temporary folder, without touching it.
    static QString userFolder();

    // Creates the per-user folder with mode 0700 when it is missing, then a new folder of this
    // count's own inside it (mode 0700, a name no other count has). A per-user folder that is
    // not a real folder owned by the user with no access for others is refused: a Failure
    // saying so is thrown and nothing in it is used.
    static WorkingFiles open();

    // This count's own folder.
    const QString& folder() const { return m_folder; }
    QString filePath(const QString& name) const { return m_folder + u'/' + name; }
    QString toolPath() const { return filePath(QStringLiteral("sox")); }
    QString batchPath() const { return filePath(QStringLiteral("soxbat.sh")); }
    QString durationPath() const { return filePath(QStringLiteral("rate.txt")); }

    // Removes whatever is left in this count's folder and the folder itself, then the per-user
    // folder when no other count is using it. Never reports, never touches another count's
    // files.
    void remove() const;

private:
    explicit WorkingFiles(QString folder) : m_folder(std::move(folder)) {}
    QString m_folder;
};

} // namespace sundrask
