#pragma once

#include "app/CommandLine.h"

#include <QByteArray>
#include <QList>

namespace sundrask {

// The exit statuses of the total mode, besides 128 + the number of a signal that stopped it.
namespace TotalStatus {
inline constexpr int EverySongMeasured = 0;
inline constexpr int NotEverythingCounted = 1; // a song not measured, a path left out, a failure
inline constexpr int NothingCounted = 2;       // usage, no MP3 found, no SoX that runs
} // namespace TotalStatus

// "sundrask --total": counts the songs of the paths given (each as the bytes of its argument,
// relative ones taken from the current folder) as "Open With" and "Start Counting" would,
// without a window, without the remembered lists and without the running window, and writes
// the total on standard output and the reports on standard error. SIGINT, SIGTERM and SIGHUP
// stop it at once: every SoX it started is ended, its working files are removed, nothing is
// written on standard output, and it returns 128 + the signal's number. Needs a
// QCoreApplication, whose event loop it runs; returns the exit status.
int runTotal(const TotalOptions& options, const QList<QByteArray>& paths);

} // namespace sundrask
