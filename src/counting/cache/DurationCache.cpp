/*
 * Keeps measured song durations between counts in an SQLite database, reached through one
 * DurationReader. Reads happen a batch at a time in lookUp(). remember() and forget() only note
 * changes in m_changes, keyed by encoded path. commit() writes them all at once and then asks for
 * idle tidying. Any database failure turns the cache off for the rest of the count instead of
 * reporting.
 */
#include "counting/cache/DurationCache.h"

#include "counting/cache/CacheFolder.h"

#include <QFile>

#include <cmath>

namespace sundrask {

DurationCache::DurationCache() = default;
DurationCache::~DurationCache() = default;
DurationCache::DurationCache(DurationCache&&) noexcept = default;
DurationCache& DurationCache::operator=(DurationCache&&) noexcept = default;

DurationCache DurationCache::open() {
    const QString folder = cacheFolderPath();
    if (folder.isEmpty() || !makeCacheFolder(folder))
        return DurationCache();
    return openFile(folder + QStringLiteral("/durations.sqlite"));
}

DurationCache DurationCache::openFile(const QString& databasePath, qint64 today) {
    DurationCache cache;
    cache.m_databasePath = databasePath;
    cache.m_today = today;
    auto reader = std::make_unique<DurationReader>();
    DatabaseFileKey key;
    DatabaseOutcome outcome = reader->open(databasePath, today, key);
    // The key of a missing file is cleared before replaceDatabase is given it.
    if (outcome == DatabaseOutcome::Missing)
        key = DatabaseFileKey();
    // The new database is opened like any other; a second failure means the folder itself will
    // not serve this count.
    if ((outcome == DatabaseOutcome::Missing || outcome == DatabaseOutcome::NotOurs) &&
        replaceDatabase(databasePath, key, today))
        outcome = reader->open(databasePath, today, key);
    // The cache is enabled only when the first or second open gives Done. Only then are the reader
    // and a TidyingPause kept, so a disabled cache never holds the tidying back.
    cache.m_enabled = outcome == DatabaseOutcome::Done;
    cache.m_key = key;
    if (cache.m_enabled) {
        cache.m_reader = std::move(reader);
        cache.m_pause = std::make_unique<TidyingPause>();
    }
    return cache;
}

// This uses its own reader, so it still works after commit() let m_reader go. It gives 0 when the
// cache is disabled or the open fails.
qsizetype DurationCache::rememberedCount() const {
    DurationReader reader;
    DatabaseFileKey key;
    qint64 rows = 0;
    if (m_enabled && reader.open(m_databasePath, m_today, key) == DatabaseOutcome::Done)
        reader.count(rows);
    return static_cast<qsizetype>(rows);
}

QList<DurationCache::Lookup> DurationCache::lookUp(const QStringList& paths) {
    QList<Lookup> found(paths.size());
    QList<QByteArray> keys;
    keys.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Identities are taken before the enabled check, so even a disabled cache returns them.
        found[i].identity = m_identities.take(paths.at(i));
        keys.append(QFile::encodeName(paths.at(i)));
    }
    if (!m_enabled || !m_reader)
        return found;
    QList<std::optional<DurationRow>> rows;
    const DatabaseOutcome outcome = m_reader->read(keys, rows);
    // Damage shows only where a lookup meets it: the database is set aside and the count goes
    // on with a new one, where these songs miss.
    if (outcome == DatabaseOutcome::NotOurs && replaceDatabase(m_databasePath, m_key, m_today) &&
        m_reader->open(m_databasePath, m_today, m_key) == DatabaseOutcome::Done) {
        // After a replacement, the notes made so far are dropped and this whole batch misses.
        m_changes.clear();
        return found;
    }
    // A database that fails now (locked beyond the wait, failing) fails for every later batch
    // alike: the rest of the count goes without the cache.
    if (outcome != DatabaseOutcome::Done) {
        m_enabled = false;
        m_reader.reset();
        m_changes.clear();
        return found;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<DurationRow>& row = rows.at(i);
        // A row is used only when both identities exist and are equal.
        if (!found.at(i).identity || !row || row->identity != *found.at(i).identity)
            continue;
        found[i].remembered = row->duration;
        // A stale use date gets a Use note, but only if no change is noted for that path yet, so a
        // Store or Drop is never overwritten. With 30 refresh days and today 1000, usedDay 960 is
        // refreshed and 980 is not.
        if (row->usedDay < m_today - DurationUseRefreshDays && !m_changes.contains(keys.at(i)))
            m_changes.insert(keys.at(i), DurationChange{DurationChange::Kind::Use, {}});
    }
    return found;
}

void DurationCache::remember(const QString& path, const FileIdentity& identity, double seconds,
                             bool lengthTagLied) {
    // NaN and infinities are not kept.
    if (!m_enabled || !std::isfinite(seconds))
        return;
    DurationChange change{DurationChange::Kind::Store,
                          DurationRow{identity, RememberedDuration{seconds, lengthTagLied}, 0}};
    // An insert replaces any earlier note for the path, so the last remember() or forget() wins.
    m_changes.insert(QFile::encodeName(path), change);
}

void DurationCache::forget(const QString& path) {
    if (!m_enabled)
        return;
    m_changes.insert(QFile::encodeName(path), DurationChange{DurationChange::Kind::Drop, {}});
}

bool DurationCache::commit() {
    // The lookups end here even when the cache is disabled.
    m_reader.reset();
    if (!m_enabled)
        return false;
    const DurationChanges changes = std::exchange(m_changes, DurationChanges());
    // With no notes, nothing is written and it counts as success. Tidying is asked for only after
    // success.
    const bool written =
        changes.isEmpty() ||
        writeDurationChanges(m_databasePath, changes, m_today) == DatabaseOutcome::Done;
    if (written)
        tidyDurationCacheWhenIdle(m_databasePath, m_today);
    return written;
}

} // namespace sundrask
