#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace sundrask {

// Points the user's cache folder (XDG_CACHE_HOME) at a fresh temporary folder, so no test reads
// or writes the real user's remembered durations. The count looks the folder up anew each time:
// make this a member of the test object and call renew() in init(), so that each test starts
// with an empty cache and no test finds what another one's counts remembered.
class TemporaryCacheHome {
public:
    TemporaryCacheHome() { renew(); }

    void renew() {
        m_folder = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder->path()));
    }

    QString path() const { return m_folder->path(); }
    // The program's own cache folder and its database file inside it.
    QString cacheFolder() const { return path() + QStringLiteral("/sundrask"); }
    QString databaseFile() const { return cacheFolder() + QStringLiteral("/durations.sqlite"); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace sundrask
