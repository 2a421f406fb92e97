#pragma once

#include <QObject>

class MainWindowState;
class Platform;

// "Start Counting": measures every song of the resolved list with SoX in one batch run, adds
// the durations and writes the total into the total box.
class CountCommand : public QObject {
    Q_OBJECT
public:
    CountCommand(MainWindowState& state, Platform& platform, QObject* parent = nullptr);

    bool isCounting() const { return bCounting; }

public slots:
    void PushButton1_Click();

private:
    MainWindowState& m_state;
    Platform& m_platform;
    // True while a count runs; a second click meanwhile does nothing.
    bool bCounting = false;
};
