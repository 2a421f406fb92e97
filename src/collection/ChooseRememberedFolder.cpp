/*
 * Reads the remembered folder, then opens the picker there, as two trap steps.
 */
#include "collection/ChooseRememberedFolder.h"

#include "base/ErrorTrap.h"
#include "base/SettingsStore.h"
#include "collection/BrowseForFolder.h"

namespace sundrask {

QString chooseRememberedFolder(ErrorTrap& trap, int firstStep, Platform& platform,
                               const SettingsStore& settings, const QString& settingsKey) {
    QString remembered;
    trap.step(firstStep, [&] { remembered = settings.read(settingsKey); });
    QString folder;
    // Step numbers go by two; if the read failed, remembered stays empty and the picker opens
    // where it likes.
    trap.step(firstStep + 2, [&] {
        folder = pickFolder(platform, QLatin1String(FolderPickerPrompt), remembered);
    });
    return folder;
}

} // namespace sundrask
