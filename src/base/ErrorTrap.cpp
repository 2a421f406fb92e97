/*
 * Builds and shows the error box for a failed numbered step. composeErrorMessage joins the
 * description, the location and the step number, and showErrorBox passes that text to
 * Platform::message as a warning with one OK button. ErrorTrap::report supplies the trap's stored
 * location and the step it last started.
 */
#include "base/ErrorTrap.h"

#include "base/ApplicationTitle.h"
#include "base/Platform.h"

#include <cstring>

namespace sundrask {

const char* const SupportEmailAddress = "support@halvorn.example";

void failWithErrno(int errorNumber) {
    // strerror gives text in the locale's encoding, so it is read with fromLocal8Bit.
    throw Failure(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString composeErrorMessage(const QString& description, const QString& location, int step) {
    return description + u'\n' + location + QStringLiteral("at line ") + QString::number(step) +
           QStringLiteral("\n\nPlease email screenshot of this message to ") +
           QLatin1String(SupportEmailAddress);
}

void showErrorBox(Platform& platform, const QString& description, const QString& location,
                  int step) {
    platform.message(composeErrorMessage(description, location, step),
                     QStringLiteral("Application Error"), MessageButtons::Ok, MessageIcon::Warning);
}

void ErrorTrap::report(const QString& description) {
    showErrorBox(m_platform, description, m_location, m_step);
}

} // namespace sundrask
