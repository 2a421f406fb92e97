#pragma once

#include <QString>

// The per-user store of the few remembered texts: application "Halvorn", section "Sundrask".
class SettingsStore {
public:
    // The stored text, or the default when the key does not exist. A value that exists but is
    // empty reads as empty.
    QString read(const QString& key, const QString& defaultValue = {}) const;
    void write(const QString& key, const QString& value);
};
