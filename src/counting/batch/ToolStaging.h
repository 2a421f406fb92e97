#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The SoX program a count runs is a private copy of the one installed on PATH, kept in the
// working folder while the count runs.

// The "sox" program installed on PATH: where it is and its bytes.
struct InstalledTool {
    QString path;
    QByteArray bytes;
};

// Finds and reads the installed "sox" program; a Failure when there is none on PATH.
InstalledTool takeInstalledTool();

// A tool file is used as it is only when it is a regular file owned by the user, executable by
// the user and writable by nobody else; anything else could have been put there to be run.
bool isTrustworthyTool(const QString& path);

// Writes the tool into place with mode 0700 unless a trustworthy one is already there; an
// untrustworthy file of that name is replaced. Failures are thrown.
void stageTool(const QByteArray& bytes, const QString& toolPath);

} // namespace sundrask
