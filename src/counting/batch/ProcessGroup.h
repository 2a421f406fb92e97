#pragma once

#include <QStringList>

class QProcess;

namespace sundrask {

// Starts the program with its output discarded, in a process group of its own, so that it and
// every process it starts can be ended together. Whether it started is the caller's to ask
// (waitForStarted).
//
// Nothing started may outlive the program, not even one that is killed or crashes and never
// gets to end it: the program started is sent SIGKILL when this program ends, and its standard
// input is a lifeline, a pipe that nothing writes to and that reaches end-of-file only when this
// program has ended (however it ended) or let go of the process, so a watchdog of its own can
// end whatever it started (BatchInterpreters.h). A program that reads its input waits for that.
void startInOwnGroup(QProcess& process, const QString& program, const QStringList& arguments);

// Waits for the started process in a local event loop, so the window stays responsive, and
// reaps it. False when the application quits first (which ends every event loop, and makes new
// ones return at once): then its whole group has been killed, for nothing it started may
// outlive the program.
bool waitLettingEventsRun(QProcess& process);

} // namespace sundrask
