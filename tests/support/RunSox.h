#pragma once

#include <QByteArray>
#include <QStringList>

namespace sundrask {

// Runs the installed SoX with the arguments and returns what it printed, trimmed; a SoX that
// fails ends the test run at once, naming the command and what SoX said.
QByteArray runSox(const QStringList& arguments);

// The duration SoX itself gives the song, in seconds.
double soxSeconds(const QString& song);

} // namespace sundrask
