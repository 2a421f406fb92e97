/*
 * Keeps single texts in the per-user native settings, opening the store afresh on each call. write
 * syncs, so the text reaches storage before the call returns.
 */
#include "app/SettingsStore.h"

#include <QSettings>

QString SettingsStore::read(const QString& key, const QString& defaultValue) const {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halvorn"));
    store.beginGroup(QStringLiteral("Sundrask"));
    if (!store.contains(key))
        return defaultValue;
    return store.value(key).toString();
}

void SettingsStore::write(const QString& key, const QString& value) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halvorn"));
    store.beginGroup(QStringLiteral("Sundrask"));
    store.setValue(key, value);
    store.sync();
}
