#include "counting/CountCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/Platform.h"
#include "base/StoppableWork.h"
#include "counting/CountJob.h"

#include <QCoreApplication>
#include <QTimer>

namespace sundrask {

CountCommand::CountCommand(MainWindowState& state, Platform& platform, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform) {}

void CountCommand::start() {
    ErrorTrap trap(m_platform, ErrorLocation::StartCounting);
    if (m_counting)
        return;
    // Pressed while the resolved list is being rebuilt (the rebuild lets window events run):
    // the songs are the list that rebuild leaves. It resumes only once this handler returns, so
    // the press is taken up again from the event loop instead of waited for here.
    if (rebuildUnderWay()) {
        QTimer::singleShot(0, this, &CountCommand::start);
        return;
    }
    if (allWorkEnding()) // a press taken up again after the window was closed
        return;
    trap.step(102, [&] { m_counting = true; });

    // The songs as they stand now: the lists may change while the count yields, and the total
    // must be the total of the songs it names.
    const QStringList songs = m_state.resolved.texts();
    const qsizetype songCount = songs.size();
    const qsizetype repeatedListings = m_state.repeatedListings.size();

    if (songCount > 0) {
        trap.step(106, [] { QCoreApplication::processEvents(); });
        trap.step(108, [&] { m_state.setPointer(WindowPointer::Hourglass); });
        countSongs(trap, songs, repeatedListings);
    } else {
        trap.step(212, [&] {
            m_platform.message(QStringLiteral("No files added."), applicationTitle());
        });
    }
    trap.step(214, [&] { m_counting = false; });
}

void CountCommand::countSongs(ErrorTrap& trap, const QStringList& songs,
                              qsizetype repeatedListings) {
    CountJob job(m_state, m_platform, trap, songs, m_batchInterpreters, repeatedListings);
    job.run();
    m_findings = job.findings();
}

} // namespace sundrask
