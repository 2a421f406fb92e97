#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace sundrask {

class MainWindowState;
class TerminalOutput;

// The text of the progress line while SoX measures: "Measured 1234 of 10000 songs", and once a
// song has been measured ", about 0:00:07 left", from the pace so far (`elapsedMs` since the
// run began).
QString measuringProgressText(qsizetype measured, qsizetype toMeasure, qint64 elapsedMs);

// The progress line of the total mode, rewritten ten times a second while the work lets events
// run: the songs found while the folders are read, how far the count has come in preparing the
// songs for SoX, then the songs measured and the time left, as the count's progress tells them.
class TerminalProgress : public QObject {
    Q_OBJECT
public:
    TerminalProgress(TerminalOutput& output, const MainWindowState& state);

    // From here on the line tells how the count prepares the songs, until SoX runs.
    void countStarted();

private:
    void show();

    enum class Phase { Finding, Preparing, Measuring };
    TerminalOutput& m_output;
    const MainWindowState& m_state;
    QTimer m_timer;
    Phase m_phase = Phase::Finding;
    QElapsedTimer m_measuring; // since the current run of SoX began
    qsizetype m_runSongs = 0;  // the songs it measures
    qsizetype m_runDone = 0;   // and how many of them it has measured
};

} // namespace sundrask
