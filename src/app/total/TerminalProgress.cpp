/*
 * Rewrites a progress line every 100 ms in one of three phases. It shows the songs found while
 * folders are read, preparation until countStarted(), then measuring while the count's progress
 * reports items. The measuring pace is timed afresh for each run of SoX, and the time left is
 * estimated from it.
 */
#include "app/total/TerminalProgress.h"

#include "app/total/TerminalOutput.h"
#include "base/MainWindowState.h"

namespace sundrask {

namespace {
constexpr int RefreshMs = 100;

// Hours are not wrapped. For example, 3725 seconds gives "1:02:05".
QString clockOf(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QString measuringProgressText(qsizetype measured, qsizetype toMeasure, qint64 elapsedMs) {
    QString text = QStringLiteral("Measured %1 of %2 songs").arg(measured).arg(toMeasure);
    if (measured > 0 && measured < toMeasure) {
        // Linear estimate from the average time per song so far. For example, 10000 ms for 4 of 10
        // songs gives 2500 ms per song times 6 songs, which is 15000 ms. That becomes 15 s + 1,
        // shown as "0:00:16".
        const double msLeft = static_cast<double>(elapsedMs) / measured * (toMeasure - measured);
        // Rounded up: "0:00:00 left" while songs remain would be wrong.
        text += QStringLiteral(", about %1 left")
                    .arg(clockOf(static_cast<qint64>(msLeft / 1000.0) + 1));
    }
    return text;
}

TerminalProgress::TerminalProgress(TerminalOutput& output, const MainWindowState& state)
    : m_output(output), m_state(state) {
    // Without a progress line the timer never starts, so show() never runs.
    if (!m_output.showsProgress())
        return;
    m_timer.setInterval(RefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &TerminalProgress::show);
    m_timer.start();
}

void TerminalProgress::countStarted() {
    m_phase = Phase::Preparing;
}

void TerminalProgress::show() {
    const std::optional<ProgressState::Items>& items = m_state.progress.items();
    // Finding ends only through countStarted(). After that, reported items mean SoX is measuring.
    // The clock restarts when the song total changes or the done count goes backwards, because
    // either means a new run.
    if (m_phase != Phase::Finding && items) {
        // A new run: the pace of the last one says nothing of this one.
        if (m_phase != Phase::Measuring || items->total != m_runSongs || items->done < m_runDone)
            m_measuring.start();
        m_phase = Phase::Measuring;
        m_runSongs = items->total;
        m_runDone = items->done;
    } else if (m_phase == Phase::Measuring) {
        m_phase = Phase::Preparing;
    }
    switch (m_phase) {
    case Phase::Finding:
        m_output.setProgress(
            QStringLiteral("Looking for MP3 files: %1 found").arg(m_state.resolved.count()));
        break;
    case Phase::Preparing:
        m_output.setProgress(QStringLiteral("Preparing %1 songs: %2%")
                                 .arg(m_state.resolved.count())
                                 .arg(m_state.progress.value()));
        break;
    case Phase::Measuring:
        m_output.setProgress(measuringProgressText(m_runDone, m_runSongs, m_measuring.elapsed()));
        break;
    }
}

} // namespace sundrask
