#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// Creates or replaces the file at path with exactly content; false when any of it failed.
bool writeWholeFile(const QString& path, const QByteArray& content = {});

// The file's bytes, or nothing when it cannot be read.
QByteArray contentOf(const QString& path);

} // namespace sundrask
