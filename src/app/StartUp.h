#pragma once

#include "app/HomePage.h"

#include <QString>
#include <QStringList>

namespace sundrask {

class ErrorTrap;
class MainWindowState;
class Platform;
class SettingsStore;

// The start-up steps that need no widget, run through the start-up sequence's trap after the
// window has its look: the home page by chance, the first-start sample list, the list columns,
// the restore of both lists and the first rebuild of the resolved list, with the files and
// folders of the command line added to the lists first. The rebuild runs from the event loop
// once the window is shown, and counts as under way until it is done.
class StartUp {
public:
    StartUp(MainWindowState& state, Platform& platform, SettingsStore& settings);

    // Tests decide the home-page draw; the program draws from the clock.
    void setHomePageDraw(PercentDraw draw) { m_homePageDraw = std::move(draw); }

    // Files and folders from the command line, appended after the restored lists so that the
    // first rebuild takes them too.
    void setOpenedPaths(const QStringList& paths) { m_openedPaths = paths; }

    void run(ErrorTrap& trap);

    // The hand pointer file beside the program.
    static QString handPointerPath();

private:
    void recordSampleListWhenMissing();
    void createColumns(ErrorTrap& trap);

    MainWindowState& m_state;
    Platform& m_platform;
    SettingsStore& m_settings;
    PercentDraw m_homePageDraw;
    QStringList m_openedPaths;
};

} // namespace sundrask
