#pragma once

#include "app/HomePage.h"

#include <QString>

class ErrorTrap;
class MainWindowState;
class Platform;
class SettingsStore;

// The start-up steps that need no widget, run through the start-up sequence's trap after the
// window has its look: the home page by chance (108), the first-start sample list (110, 130),
// the list columns (132-142), the restore of both lists (144-170) and the first rebuild of the
// resolved list (172).
class StartUp {
public:
    StartUp(MainWindowState& state, Platform& platform, SettingsStore& settings);

    // Tests decide the home-page draw; the program draws from the clock.
    void setHomePageDraw(PercentDraw draw) { m_homePageDraw = std::move(draw); }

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
};
