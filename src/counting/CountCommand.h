#pragma once

#include "counting/CountFindings.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace sundrask {

class ErrorTrap;
class MainWindowState;
class Platform;

// "Start Counting": counts the songs of the resolved list (CountJob.h) and writes the total
// into the total box; a second press while a count runs does nothing.
class CountCommand : public QObject {
    Q_OBJECT
public:
    CountCommand(MainWindowState& state, Platform& platform, QObject* parent = nullptr);

    bool isCounting() const { return m_counting; }

    // How many interpreters run the batch side by side; 0, the default, means one per core the
    // program may use (BatchInterpreters.h).
    void setBatchInterpreters(int count) { m_batchInterpreters = count; }

    // What the last count that got past its first steps found; empty before one.
    const CountFindings& lastFindings() const { return m_findings; }

public slots:
    void start();

private:
    // The count of a list that is not empty (CountJob.h).
    void countSongs(ErrorTrap& trap, const QStringList& songs, qsizetype repeatedListings);

    MainWindowState& m_state;
    Platform& m_platform;
    // True while a count runs; a second click meanwhile does nothing.
    bool m_counting = false;
    int m_batchInterpreters = 0;
    CountFindings m_findings;
};

} // namespace sundrask
