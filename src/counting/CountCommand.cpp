#include "counting/CountCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "base/StoppableWork.h"
#include "collection/FileTests.h"
#include "counting/BatchLine.h"
#include "counting/CountTime.h"
#include "counting/DurationNumber.h"
#include "counting/RunAndWait.h"
#include "counting/TextFiles.h"
#include "counting/ToolStaging.h"
#include "counting/WorkingFiles.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <optional>

CountCommand::CountCommand(MainWindowState& state, Platform& platform, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform) {}

void CountCommand::PushButton1_Click() {
    ErrorTrap trap(m_platform, ErrorLocation::StartCounting);
    if (bCounting) // step 100
        return;
    // Pressed while the resolved list is being rebuilt (the rebuild lets window events run):
    // the songs are the list that rebuild leaves. It resumes only once this handler returns, so
    // the press is taken up again from the event loop instead of waited for here.
    if (RebuildUnderWay()) {
        QTimer::singleShot(0, this, &CountCommand::PushButton1_Click);
        return;
    }
    if (AllWorkEnding()) // a press taken up again after the window was closed
        return;
    trap.step(102, [&] { bCounting = true; });

    // The songs as they stand now: the lists may change while the count yields, and the total
    // must be the total of the songs it names.
    const QStringList songs = m_state.resolved.texts();
    const qsizetype songCount = songs.size();

    if (songCount > 0) { // step 104
        trap.step(106, [] { QCoreApplication::processEvents(); });
        trap.step(108, [&] { m_state.setPointer(WindowPointer::Hourglass); });

        QByteArray tool;
        std::optional<WorkingFiles> files;
        trap.step(110, [&] { tool = TakeInstalledTool(); });
        trap.step(112, [&] { files = WorkingFiles::open(); });
        if (!tool.isEmpty() && files)
            trap.step(114, [&] { StageTool(tool, files->toolPath()); });

        // Without a working folder there is nothing to write, run or read: its step has
        // reported why, once, and the count goes on to its result.
        QString toolPath;
        QString durationPath;
        QString batchPath;
        double total = 0.0;
        bool interrupted = false;
        if (files) {
            trap.step(140, [&] { toolPath = files->toolPath(); });
            trap.step(142, [&] { durationPath = files->durationPath(); });
            trap.step(144, [&] { batchPath = files->batchPath(); });
        }
        trap.step(146, [&] { total = 0.0; });
        trap.step(148, [&] { m_state.setTotalText(QString()); });
        if (files) {
            trap.step(150, [&] { RemoveFile(durationPath); });
            trap.step(152, [&] { RemoveFile(batchPath); });

            for (qsizetype i = 1; i <= songCount; ++i) { // step 154
                trap.step(156, [] { QCoreApplication::processEvents(); });
                QString song;
                trap.step(158, [&] { song = songs.at(i - 1); });
                trap.step(160, [&] {
                    const double percent = static_cast<double>(i) / songCount * 100.0;
                    m_state.progress.setValue(static_cast<int>(std::nearbyint(percent)));
                });
                trap.step(162, [&] {
                    m_state.progress.setText(QStringLiteral("Processing: ") + FileNameOf(song));
                });
                QString line;
                trap.step(164, [&] {
                    // SoX could block for good opening a pipe or a device: only regular files
                    // are measured, anything else adds 0.
                    line = CanOpenFile(AbsoluteSongPath(song))
                               ? BatchLine(toolPath, song, durationPath)
                               : SkippedBatchLine(song);
                });
                // One failed write (a full disk, a vanished folder) would fail for every
                // song alike: report it once and run what was written.
                if (!trap.step(168, [&] { WriteTextFile(line, batchPath, static_cast<int>(i)); }))
                    break;
            } // step 170

            trap.step(172, [] { QCoreApplication::processEvents(); });
            trap.step(174, [&] {
                m_state.progress.setText(QStringLiteral("Processing: counting time for ") +
                                         QString::number(songCount) + QStringLiteral(" songs..."));
            });
            trap.step(176, [&] {
                WaitDisplay display;
                display.bar = &m_state.progress;
                display.barText = m_state.progress.text();
                display.startValue = m_state.progress.value();
                display.itemCount = static_cast<int>(songCount);
                interrupted =
                    RunAndWait(QStringLiteral("/bin/sh"), {batchPath}, display) == RunInterrupted;
            });
            trap.step(178, [] { QCoreApplication::processEvents(); });
            trap.step(180, [&] { RemoveFile(batchPath); });
            // When the program is closing, the batch was stopped half-way: its durations
            // are not a total of anything.
            if (!interrupted) {
                QStringList lines;
                trap.step(182, [&] { lines = ReadTextLines(durationPath); });
                for (const QString& line : lines)
                    trap.step(186, [&] { total += LeadingNumber(line); });
            }
            trap.step(190, [&] { RemoveFile(durationPath); });
            trap.step(192, [&] { RemoveFile(toolPath); });
            trap.step(194, [&] { files->removeFolder(); });
        }

        // A count stopped by the program closing has no total to show.
        if (!interrupted)
            trap.step(202, [&] {
                const QString clock = strCountTime(total, m_platform);
                m_state.setTotalText(QStringLiteral("Total music collection time for ") +
                                     QString::number(songCount) + QStringLiteral(" songs is:\n") +
                                     clock + u'\n' + u'(' + strCountTimeWords + u')');
            });
        trap.step(204, [&] { m_state.setPointer(WindowPointer::Default); });
        trap.step(206, [&] { m_state.progress.setValue(0); });
        trap.step(208, [&] { m_state.progress.setText(QStringLiteral("Progress Bar")); });
        if (!interrupted)
            trap.step(210,
                      [&] { m_platform.message(QStringLiteral("Done."), applicationTitle()); });
    } else {
        trap.step(212, [&] {
            m_platform.message(QStringLiteral("No files added."), applicationTitle());
        });
    }
    trap.step(214, [&] { bCounting = false; });
}
