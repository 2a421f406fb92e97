#pragma once

#include <QString>

namespace sundrask {

// The folder that holds the program file; its side files (Samples, pointer files, skin) lie
// there. Tests point it at a folder of their own.
QString programFolder();
void setProgramFolderForTesting(const QString& folder);

} // namespace sundrask
