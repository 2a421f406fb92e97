#pragma once

#include <QString>

#include <utility>

namespace sundrask {

// The files one count works with. They lie in a folder of the count's own (mode 0700, a name no
// other count has) inside the user's private folder (base/UserPrivateFolder.h), so any number of
// counts, in any number of copies of the program, never touch each other's files.
//
// While the count runs it holds an exclusive lock (flock) on a file in its folder. The kernel
// lets go of that lock when the program ends however it ends, killed or crashed too, so a count
// folder whose lock is free is one its count can no longer remove: the next count removes it.
class WorkingFiles {
public:
    // Removes the folders of counts whose program is gone, then makes this count's folder and
    // takes its lock. Failures are thrown.
    static WorkingFiles open();

    WorkingFiles(WorkingFiles&& other) noexcept;
    WorkingFiles& operator=(WorkingFiles&& other) noexcept;
    WorkingFiles(const WorkingFiles&) = delete;
    WorkingFiles& operator=(const WorkingFiles&) = delete;
    // Lets go of the lock: a folder not removed by then is left for the next count to remove.
    ~WorkingFiles();

    // This count's own folder.
    const QString& folder() const { return m_folder; }
    QString filePath(const QString& name) const { return m_folder + u'/' + name; }
    QString toolPath() const { return filePath(QStringLiteral("sox")); }
    QString batchPath() const { return filePath(QStringLiteral("soxbat.sh")); }
    QString durationPath() const { return filePath(QStringLiteral("rate.txt")); }

    // Removes whatever is in this count's folder and the folder itself, then lets go of the
    // lock. Never reports, never touches another count's files.
    void remove();

    // Removes every count folder in `place` whose lock is free, with what it holds. Nothing else
    // there is touched: a link is never followed, and a count folder without its lock file (one
    // being made at this moment) is removed only when it is empty. Never reports.
    static void removeAbandoned(const QString& place);

private:
    WorkingFiles(QString folder, int lock) : m_folder(std::move(folder)), m_lock(lock) {}
    void releaseLock();

    QString m_folder;
    int m_lock = -1; // the open lock file, or -1
};

} // namespace sundrask
