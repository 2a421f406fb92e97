/*
 * Encodes the files list and the folders list to single strings and splits them back. At start-up
 * it reads them from the settings store and appends the restored entries to the two lists. The
 * files list is dropped where an entry no longer exists. Blank entries are dropped from both
 * lists.
 */
#include "app/RememberedLists.h"

#include "app/SeparatedList.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/PathListModel.h"
#include "base/SettingsStore.h"

namespace sundrask {

namespace RememberedLists {

QString encodeFiles(const QStringList& files) {
    const QString separator = QLatin1String(FileSeparator);
    QString stored;
    // The exact length is summed first so the string is allocated once. {"a.mp3", "b.mp3"} gives
    // "a.mp3||MySeparator12||b.mp3||MySeparator12||"; an empty list gives an empty string.
    qsizetype length = 0;
    for (const QString& file : files)
        length += file.size() + separator.size();
    stored.reserve(length);
    for (const QString& file : files) {
        stored += file;
        stored += separator;
    }
    return stored;
}

QStringList splitFiles(const QString& stored) {
    return stored.split(QLatin1String(FileSeparator));
}

QString encodeFolders(const QStringList& folders) {
    return joinEachFollowedBy(folders, FolderSeparator);
}

QStringList splitFolders(const QString& stored) {
    return splitAtSeparator(stored, FolderSeparator);
}

bool isBlank(const QString& entry) {
    // Only the space character counts as blank; a tab makes an entry non-blank. An empty entry is
    // blank.
    for (const QChar c : entry)
        if (c != u' ')
            return false;
    return true;
}

void restoreFiles(ErrorTrap& trap, PathListModel& files, const SettingsStore& settings) {
    QString stored;
    trap.step(144, [&] { stored = settings.read(QLatin1String(SettingsKey::Files)); });
    // Nothing stored, or an empty value, leaves the list untouched.
    if (stored.isEmpty())
        return;
    QStringList parts;
    trap.step(148, [&] { parts = splitFiles(stored); });
    trap.step(156, [&] {
        QStringList existing;
        existing.reserve(parts.size());
        for (const QString& part : std::as_const(parts))
            if (!isBlank(part) && fileExists(part))
                existing.append(part);
        files.append(existing);
    });
}

void restoreFolders(ErrorTrap& trap, PathListModel& folders, const SettingsStore& settings) {
    QString stored;
    trap.step(160, [&] { stored = settings.read(QLatin1String(SettingsKey::Folders)); });
    if (stored.isEmpty())
        return;
    QStringList parts;
    trap.step(162, [&] { parts = splitFolders(stored); });
    trap.step(168, [&] {
        QStringList restored;
        restored.reserve(parts.size());
        for (const QString& part : std::as_const(parts))
            if (!isBlank(part))
                restored.append(part);
        folders.append(restored);
    });
}

} // namespace RememberedLists

} // namespace sundrask
