#pragma once

#include <QStringList>

namespace sundrask {

class ErrorTrap;
class PathListModel;
class SettingsStore;

// The two lists the user built, as the settings store keeps them between runs.
//
// "Files": each entry followed by "||MySeparator12||", the last one too.
// "foldersList": each entry followed by ";", the last one too. A ";" inside an entry is written
// as ";;" so that the entry comes back whole; a value written without any doubled ";" reads
// exactly as a plain split at every ";".
namespace RememberedLists {

inline constexpr auto FileSeparator = "||MySeparator12||";
inline constexpr char16_t FolderSeparator = u';';

QString encodeFiles(const QStringList& files);
// The parts between separators; a trailing separator yields a last, empty part.
QStringList splitFiles(const QString& stored);

QString encodeFolders(const QStringList& folders);
QStringList splitFolders(const QString& stored);

// An entry made of nothing but blanks (or nothing at all) is not restored; other entries keep
// their leading and trailing blanks.
bool isBlank(const QString& entry);

// The restore at start-up, appending to the given lists. Files that no longer exist are
// dropped; folders are restored without any test. Each numbered step reports its own failure
// through the start-up sequence's trap.
void restoreFiles(ErrorTrap& trap, PathListModel& files, const SettingsStore& settings);
void restoreFolders(ErrorTrap& trap, PathListModel& folders, const SettingsStore& settings);

} // namespace RememberedLists

} // namespace sundrask
