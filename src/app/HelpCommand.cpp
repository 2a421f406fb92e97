/*
 * Shows one message naming the maker's contact page under the application title. The work runs as
 * step 100 of an ErrorTrap for the Help location.
 */
#include "app/HelpCommand.h"

#include "base/ApplicationTitle.h"
#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/MakerAddresses.h"
#include "base/Platform.h"

namespace sundrask {

void showHelp(Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::Help);
    trap.step(100, [&] {
        platform.message(QStringLiteral("Questions? Please contact Team Halvorn at ") +
                             QLatin1String(MakerContactPageAddress),
                         applicationTitle());
    });
}

} // namespace sundrask
