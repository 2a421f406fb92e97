#pragma once

#include <QString>

#include <utility>

// The temporary folder, read anew at every use: TEMP when set, else TMPDIR, else /tmp, as an
// absolute path without a trailing "/".
QString temporaryFolder();

// The files a count works with. They never sit directly in the shared temporary folder but in a
// private folder inside it, <temporary folder>/sundrask-<uid>, that only the user can enter.
class WorkingFiles {
public:
    // Where the working folder of the current temporary folder is, without touching it.
    static WorkingFiles locate();

    // Creates the working folder with mode 0700 when it is missing. A folder of that name that
    // is not a real folder owned by the user with no access for others is refused: a Failure
    // saying so is thrown and nothing in it is used.
    static WorkingFiles open();

    const QString& folder() const { return m_folder; }
    QString toolPath() const { return m_folder + QStringLiteral("/sox"); }
    QString batchPath() const { return m_folder + QStringLiteral("/soxbat.sh"); }
    QString durationPath() const { return m_folder + QStringLiteral("/rate.txt"); }

    // Removes the working folder itself once it is empty; never reports.
    void removeFolder() const;

private:
    explicit WorkingFiles(QString folder) : m_folder(std::move(folder)) {}
    QString m_folder;
};
