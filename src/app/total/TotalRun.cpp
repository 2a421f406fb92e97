/*
 * Runs the total mode. Arguments are sorted as "Open With" sorts them, and those that do not fit
 * are reported as left out. The folders are then resolved into songs, the count runs, and the
 * total is written out. Everything happens inside the Qt event loop so that a signal can quit the
 * loop and end any wait the count is in. The exit status tells whether everything was measured,
 * part was counted, or nothing was.
 */
#include "app/total/TotalRun.h"

#include "app/OpenedPaths.h"
#include "app/SessionEndSignals.h"
#include "app/total/LeftOutReason.h"
#include "app/total/TerminalOutput.h"
#include "app/total/TerminalPlatform.h"
#include "app/total/TerminalProgress.h"
#include "app/total/TotalReport.h"
#include "base/MainWindowState.h"
#include "base/StoppableWork.h"
#include "collection/ListResolution.h"
#include "counting/CountCommand.h"
#include "export/JsonText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace sundrask {

namespace {

class TotalRun {
public:
    // m_state is declared before m_progress, so the state exists before the progress line that
    // reads it.
    TotalRun(const TotalOptions& options, TerminalOutput& output)
        : m_options(options), m_output(output), m_platform(output), m_progress(output, m_state) {}

    int run(const QList<QByteArray>& paths);

private:
    // Sorts the arguments as "Open With" does into the two lists; the rest is left out, and
    // said so at once unless the result is JSON.
    void takePaths(const QList<QByteArray>& paths);
    void leaveOut(const QByteArray& given, const QString& reason);

    const TotalOptions& m_options;
    TerminalOutput& m_output;
    TerminalPlatform m_platform;
    MainWindowState m_state;
    TerminalProgress m_progress;
    QList<LeftOutPath> m_leftOut;
};

// The reason is kept for the JSON output as well, and only written as a line in text mode.
void TotalRun::leaveOut(const QByteArray& given, const QString& reason) {
    m_leftOut.append({given, reason});
    if (!m_options.json)
        m_output.writeLine(leftOutLine(m_leftOut.constLast()));
}

void TotalRun::takePaths(const QList<QByteArray>& paths) {
    const QString workingFolder = QDir::currentPath();
    for (const QByteArray& given : paths) {
        // These bytes cannot become a path, so the reason is found without an absolute form.
        if (given.isEmpty() || !isValidUtf8(given)) {
            leaveOut(given, leftOutReason(given, QString()));
            continue;
        }
        // Each argument is sorted on its own so that a rejected one can be named by its own bytes.
        const QString absolute = absolutePaths({QFile::decodeName(given)}, workingFolder).first();
        const OpenedPaths opened = sortOpenedPaths({absolute});
        if (opened.isEmpty())
            leaveOut(given, leftOutReason(given, absolute));
        else
            appendOpenedPaths(m_state, opened);
    }
}

int TotalRun::run(const QList<QByteArray>& paths) {
    takePaths(paths);
    if (m_state.files.isEmpty() && m_state.folders.isEmpty()) {
        m_output.note(QStringLiteral("nothing to count: no MP3 file or folder was given."));
        return TotalStatus::NothingCounted;
    }
    rebuildResolvedList(m_state, m_platform);
    // A signal arrived while the folders were walked; no report follows.
    if (allWorkEnding())
        return TotalStatus::NothingCounted; // the caller answers for the signal
    // Paths the walk could not use come after the arguments left out, in the order the walk met
    // them.
    for (const UnusablePath& path : std::as_const(m_state.leftOutPaths))
        leaveOut(path.path, leftOutReason(path.reason));
    if (m_state.resolved.isEmpty()) {
        m_output.note(QStringLiteral("no MP3 files found in the files and folders given."));
        return TotalStatus::NothingCounted;
    }

    CountCommand count(m_state, m_platform);
    // The phase is switched before start() so that the first refresh after it shows preparation.
    m_progress.countStarted();
    count.start();
    // The progress line is erased before any result is written to standard error.
    m_output.clearProgress();
    const CountFindings& findings = count.lastFindings();
    if (allWorkEnding())
        return TotalStatus::NothingCounted;
    // A count that ran but produced no total, for example because SoX could not run.
    if (!findings.hasTotal) {
        m_output.note(QStringLiteral("nothing was counted."));
        return TotalStatus::NothingCounted;
    }

    TotalReport report{findings, m_state.totalText(),
                       countTimeText(findings.totalSeconds, m_platform), m_leftOut,
                       m_state.repeatedListings};
    if (m_options.json) {
        TerminalOutput::print(totalJson(report, m_options.songs));
    } else {
        TerminalOutput::print(totalText(report, m_options.songs, m_platform));
        // The paragraphs' own trailing line break is chopped, because writeLine adds one.
        if (const QByteArray reports = totalReports(report); !reports.isEmpty())
            m_output.writeLine(reports.chopped(1));
    }
    // Any unmeasured song, any left-out path or any error box makes the run incomplete.
    const bool everything = findings.results.unmeasured().isEmpty() && m_leftOut.isEmpty() &&
                            m_platform.errorCount() == 0;
    return everything ? TotalStatus::EverySongMeasured : TotalStatus::NotEverythingCounted;
}

} // namespace

int runTotal(const TotalOptions& options, const QList<QByteArray>& paths) {
    // A progress line is shown only on a terminal and without --quiet.
    TerminalOutput output(!options.quiet && ::isatty(STDERR_FILENO));

    // A signal ends every work at its next yield and every wait at once: the count kills SoX's
    // process group and removes its working files on the way out. A second one ends the
    // program where it stands.
    int endingSignal = 0;
    SessionEndSignals endSignals;
    QObject::connect(&endSignals, &SessionEndSignals::sessionEnding, [&](int signalNumber) {
        // Only the first signal is acted on. Restoring the default handlers lets a second SIGINT,
        // SIGTERM or SIGHUP end the process outright.
        if (endingSignal != 0)
            return;
        endingSignal = signalNumber;
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            std::signal(number, SIG_DFL);
        endAllWork();
        QCoreApplication::quit();
    });

    int status = TotalStatus::NothingCounted;
    // Inside the event loop, so that quitting it ends the waits the count is in.
    QTimer::singleShot(0, [&] {
        TotalRun run(options, output);
        status = run.run(paths);
        QCoreApplication::exit();
    });
    QCoreApplication::exec();
    output.clearProgress();
    // A signal wins over the run's status. For example, SIGINT (2) gives 130.
    return endingSignal != 0 ? 128 + endingSignal : status;
}

} // namespace sundrask
