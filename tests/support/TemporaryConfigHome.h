#pragma once

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace sundrask {

// Points the settings store at a fresh folder, so a test never reads or writes the real user's
// settings. QSettings reads XDG_CONFIG_HOME once per process, so make this a member of the test
// object (it is built before any test runs) and call clear() where a test needs a clean store.
class TemporaryConfigHome {
public:
    TemporaryConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path())); }

    QString path() const { return m_folder.path(); }
    QString settingsFile() const { return m_folder.filePath(QStringLiteral("Halvorn.conf")); }

    // Empties the store through QSettings, so its in-process cache forgets the old values too.
    void clear() {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halvorn"));
        store.clear();
        store.sync();
    }

    // Replaces the whole settings file with the given bytes, as a hand edit would.
    bool writeSettingsFile(const QByteArray& content) {
        clear();
        QFile file(settingsFile());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(content) == content.size();
    }

private:
    QTemporaryDir m_folder;
};

} // namespace sundrask
