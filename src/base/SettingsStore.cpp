#include "base/SettingsStore.h"

#include "base/ErrorTrap.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

namespace sundrask {

namespace {

constexpr auto ApplicationName = "Halvorn";
constexpr auto SectionName = "Sundrask";

class OpenStore {
public:
    OpenStore()
        : m_settings(QSettings::NativeFormat, QSettings::UserScope,
                     QLatin1String(ApplicationName)) {
        m_settings.beginGroup(QLatin1String(SectionName));
    }
    QSettings* operator->() { return &m_settings; }

private:
    QSettings m_settings;
};

// QSettings only says that access failed; ask the file system for the reason it would give.
QString reasonReadFails(const QString& fileName) {
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly))
        return probe.errorString();
    return QStringLiteral("Cannot read the settings file ") + fileName;
}

QString reasonWriteFails(const QString& fileName) {
    QSaveFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return QStringLiteral("Cannot write the settings file ") + fileName;
}

// A hand-edited value with an unquoted comma parses as a list; put the text back together
// rather than lose it. Any other typed value ("@Rect(...)" and the like) reads as its text form
// where one exists.
QString asText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

QString SettingsStore::read(const QString& key, const QString& defaultValue) const {
    OpenStore store;
    if (store->status() == QSettings::AccessError)
        throw Failure(reasonReadFails(store->fileName()));
    if (!store->contains(key))
        return defaultValue;
    return asText(store->value(key));
}

void SettingsStore::write(const QString& key, const QString& value) {
    writeAll({{key, value}});
}

void SettingsStore::writeAll(const QList<std::pair<QString, QString>>& values) {
    OpenStore store;
    for (const auto& [key, value] : values)
        store->setValue(key, value);
    store->sync();
    // FormatError only says the old file held lines that did not parse; the write itself went
    // through and dropped them.
    if (store->status() == QSettings::AccessError)
        throw Failure(reasonWriteFails(store->fileName()));
}

QString SettingsStore::fileName() {
    OpenStore store;
    return store->fileName();
}

} // namespace sundrask
