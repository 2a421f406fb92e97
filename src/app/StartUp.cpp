#include "app/StartUp.h"

#include "app/OpenedPaths.h"
#include "app/ProgramFolder.h"
#include "app/RememberedLists.h"
#include "app/SampleFiles.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"
#include "collection/ListResolution.h"

namespace sundrask {

StartUp::StartUp(MainWindowState& state, Platform& platform, SettingsStore& settings)
    : m_state(state), m_platform(platform), m_settings(settings) {}

QString StartUp::handPointerPath() {
    return programFolder() + QStringLiteral("/HAND-M.CUR");
}

void StartUp::run(ErrorTrap& trap) {
    trap.step(108, [&] { openHomePageByChance(m_platform, m_homePageDraw); });
    // Looked at twice, as the program always has: with an empty or missing Samples folder the
    // first build records the empty text and the second builds the list once more.
    trap.step(110, [&] { recordSampleListWhenMissing(); });
    trap.step(130, [&] { recordSampleListWhenMissing(); });
    createColumns(trap);
    RememberedLists::restoreFiles(trap, m_state.files, m_settings);
    RememberedLists::restoreFolders(trap, m_state.folders, m_settings);
    trap.step(172, [&] {
        appendOpenedPaths(m_state, sortOpenedPaths(m_openedPaths));
        // After the window is shown: a remembered folder of 200,000 songs takes seconds to
        // walk, and the walk lets the window's events run as it goes.
        rebuildResolvedListSoon(m_state, m_platform);
    });
}

void StartUp::recordSampleListWhenMissing() {
    if (m_settings.read(QLatin1String(SettingsKey::SampleSnapshot)).isEmpty())
        recordSampleList(m_settings);
}

void StartUp::createColumns(ErrorTrap& trap) {
    trap.step(132, [&] { m_state.files.addColumn(QStringLiteral("MP3 File(s)")); });
    trap.step(134, [&] { m_state.files.setColumnWidth(0, 7000); });
    trap.step(136, [&] { m_state.folders.addColumn(QStringLiteral("MP3 Folder(s):")); });
    trap.step(138, [&] { m_state.folders.addColumn(QString()); });
    trap.step(140, [&] { m_state.folders.setColumnWidth(0, 6800); });
    trap.step(142, [&] { m_state.folders.setColumnWidth(1, 1); });
}

} // namespace sundrask
