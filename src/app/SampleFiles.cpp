#include "app/SampleFiles.h"

#include "app/ProgramFolder.h"
#include "app/SeparatedList.h"
#include "app/ShiftScramble.h"
#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/MainWindowState.h"
#include "base/PathListModel.h"
#include "base/PeriodicYield.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "base/StoppableWork.h"
#include "collection/ListResolution.h"
#include "collection/walk/ListFilesInFolder.h"

#include <QSet>
#include <QUrl>

#include <utility>

namespace sundrask {

namespace {
constexpr char16_t SampleSeparator = u'|';
}

QString samplesFolder() {
    return programFolder() + QStringLiteral("/Samples");
}

void recordSampleList(SettingsStore& settings) {
    const QString folder = samplesFolder();
    QStringList paths;
    // A missing folder simply holds no samples; one that exists but cannot be listed fails.
    // "*": every file whatever its extension, a name without any dot too.
    if (isFolder(folder))
        for (const QString& name : listFilesInFolder(folder, QStringLiteral("*")))
            paths.append(folder + u'/' + name);
    const QString list = joinSeparatedBy(paths, SampleSeparator);
    settings.write(QLatin1String(SettingsKey::SampleSnapshot),
                   shiftEncode(list, QLatin1String(SampleListKey)));
}

void addRecordedSampleFiles(PathListModel& list, Platform& platform,
                            const SettingsStore& settings) {
    const QString stored =
        settings.read(QLatin1String(SettingsKey::SampleSnapshot), QStringLiteral("False"));
    const QString recorded = shiftDecode(stored, QLatin1String(SampleListKey));
    // A recorded list may hold thousands of paths: they go into the list in batches, the test
    // for a path already there is a set lookup rather than a pass over the list, and window
    // events run now and then (another command may change the list meanwhile, so the set is
    // taken afresh after each yield).
    PeriodicYield yield;
    QStringList found;
    const auto listedTexts = [&list] {
        const QStringList& texts = list.texts();
        return QSet<QString>(texts.begin(), texts.end());
    };
    QSet<QString> listed = listedTexts();
    for (const QString& path : splitAtSeparator(recorded, SampleSeparator)) {
        if (yield.isDue()) {
            list.append(std::exchange(found, {}));
            yield.yieldNow();
            listed = listedTexts();
        }
        if (fileExists(path) && !listed.contains(path)) {
            found.append(path);
            listed.insert(path);
        }
    }
    list.append(found);

    const MessageAnswer answer = platform.message(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        applicationTitle(), MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes)
        platform.openUrl(QUrl::fromLocalFile(samplesFolder() + u'/'));
}

void loadSampleFiles(MainWindowState& state, Platform& platform, const SettingsStore& settings) {
    // Unscrambling a long sample list stops half-way when the program ends.
    runStoppable(WorkKind::Command, [&] {
        ErrorTrap trap(platform, ErrorLocation::LoadSamples);
        trap.step(100, [&] { addRecordedSampleFiles(state.files, platform, settings); });
        trap.step(102, [&] { rebuildResolvedList(state, platform); });
    });
}

} // namespace sundrask
