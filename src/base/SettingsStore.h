#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace sundrask {

// The names of the remembered values; no other key is read or written.
namespace SettingsKey {
inline constexpr auto Files = "Files";
inline constexpr auto Folders = "ListView3";
inline constexpr auto SampleSnapshot = "Snapshot";
inline constexpr auto LastFolder = "LastFolder";
inline constexpr auto LastFolderDot = "LastFolderDot";
} // namespace SettingsKey

// The per-user store of the few remembered texts: application "Halvorn", section "Sundrask",
// kept by QSettings in "$XDG_CONFIG_HOME/Halvorn.conf". Texts come back unchanged, control
// codes, quotes, ";" and "," and characters beyond Latin-1 included.
//
// A store that cannot be read or written throws Failure with the system's reason. A damaged
// file is not a failure: whatever part of it still parses is read, the rest is ignored.
//
// Virtual so that tests can make one value fail.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or the default when the key does not exist. A value that exists but is
    // empty reads as empty.
    virtual QString read(const QString& key, const QString& defaultValue = {}) const;
    virtual void write(const QString& key, const QString& value);
    // Several values in one go: the store's file is read and rewritten once, with all of them.
    virtual void writeAll(const QList<std::pair<QString, QString>>& values);

    // Where the values live, for messages and tests.
    static QString fileName();
};

} // namespace sundrask
