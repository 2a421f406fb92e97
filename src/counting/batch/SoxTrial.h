#pragma once

#include <QString>

namespace sundrask {

// Proof that a SoX can run before a count relies on it: without it, every song would add 0
// and the count would end with a zero total as if all had gone well.

// What came of running a program as SoX with "--version".
struct SoxTrial {
    enum Outcome { Runs, Fails, Interrupted };
    Outcome outcome = Fails;
    QString why; // for Fails: what went wrong, e.g. "could not be started (Permission denied)"
};

// Runs the program with "--version" and waits for it while the window stays responsive. It
// runs when it ends normally with exit code 0. When the application quits during the wait the
// program is killed and the outcome is Interrupted.
SoxTrial trySox(const QString& program);

// The SoX a count runs: the staged copy when it runs, else the installed program (a temporary
// folder mounted "noexec" refuses to run the copy, the installed program still runs). Throws
// a Failure saying why when neither runs. Returns an empty text when the application quit
// during the trial.
QString runnableSox(const QString& stagedPath, const QString& installedPath);

} // namespace sundrask
