#pragma once

#include <QStringList>

class QProcess;

namespace sundrask {

// Starts the program with no input and its output discarded, in a process group of its own, so
// that it and every process it starts can be ended together. Whether it started is the
// caller's to ask (waitForStarted).
void startInOwnGroup(QProcess& process, const QString& program, const QStringList& arguments);

// Waits for the started process in a local event loop, so the window stays responsive, and
// reaps it. False when the application quits first (which ends every event loop, and makes new
// ones return at once): then its whole group has been killed, for nothing it started may
// outlive the program.
bool waitLettingEventsRun(QProcess& process);

} // namespace sundrask
