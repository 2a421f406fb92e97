#include "counting/cache/DurationCache.h"

#include "counting/cache/CacheFolder.h"

#include <QFile>

#include <cmath>

namespace sundrask {

DurationCache DurationCache::open() {
    const QString folder = cacheFolderPath();
    if (folder.isEmpty() || !makeCacheFolder(folder))
        return DurationCache();
    return openFile(folder + QStringLiteral("/durations.sqlite"));
}

DurationCache DurationCache::openFile(const QString& databasePath) {
    DurationCache cache;
    cache.m_databasePath = databasePath;
    DatabaseFileKey key;
    DatabaseOutcome outcome = readDurationRows(databasePath, cache.m_rows, key);
    if (outcome == DatabaseOutcome::Missing)
        key = DatabaseFileKey();
    // The new database is read like any other; a second failure means the folder itself will
    // not serve this count.
    if ((outcome == DatabaseOutcome::Missing || outcome == DatabaseOutcome::NotOurs) &&
        replaceDatabase(databasePath, key))
        outcome = readDurationRows(databasePath, cache.m_rows, key);
    cache.m_enabled = outcome == DatabaseOutcome::Done;
    if (!cache.m_enabled)
        cache.m_rows.clear();
    return cache;
}

DurationCache::Lookup DurationCache::lookup(const QString& path) const {
    Lookup result;
    result.identity = takeFileIdentity(path);
    if (!m_enabled || !result.identity)
        return result;
    const auto row = m_rows.constFind(QFile::encodeName(path));
    if (row != m_rows.cend() && row->identity == *result.identity)
        result.remembered = row->duration;
    return result;
}

void DurationCache::remember(const QString& path, const FileIdentity& identity, double seconds,
                             bool lengthTagLied) {
    if (!m_enabled || !std::isfinite(seconds))
        return;
    const QByteArray key = QFile::encodeName(path);
    const DurationRow row{identity, RememberedDuration{seconds, lengthTagLied}};
    m_rows.insert(key, row);
    m_changes.insert(key, row);
}

void DurationCache::forget(const QString& path) {
    if (!m_enabled)
        return;
    const QByteArray key = QFile::encodeName(path);
    m_rows.remove(key);
    m_changes.insert(key, std::nullopt);
}

bool DurationCache::commit() {
    if (!m_enabled)
        return false;
    const DurationChanges changes = std::exchange(m_changes, DurationChanges());
    return changes.isEmpty() ||
           writeDurationChanges(m_databasePath, changes) == DatabaseOutcome::Done;
}

} // namespace sundrask
