#include "app/HelpCommand.h"

#include "app/ApplicationTitle.h"
#include "app/ErrorLocations.h"
#include "app/ErrorTrap.h"
#include "app/MakerAddresses.h"
#include "platform/Platform.h"

void showHelp(Platform& platform) {
    ErrorTrap trap(platform, ErrorLocation::Help);
    trap.step(100, [&] {
        platform.message(QStringLiteral("Questions? Please contact Team Halvorn at ") +
                             QLatin1String(MakerContactPageAddress),
                         applicationTitle());
    });
}
