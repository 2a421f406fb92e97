#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace sundrask {

class Platform;

// A failure of one statement, carrying the system's short description of it
// ("Overflow", strerror() text, QFileDevice::errorString() text, ...).
class Failure : public std::exception {
public:
    explicit Failure(QString description)
        : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Throws a Failure with the text of an errno value.
[[noreturn]] void failWithErrno(int errorNumber);

extern const char* const SupportEmailAddress;

// The text of the "Application Error" box for a failure at a numbered step.
QString composeErrorMessage(const QString& description, const QString& location, int step);

// Shows the "Application Error" box: warning icon, one OK button.
void showErrorBox(Platform& platform, const QString& description, const QString& location,
                  int step);

// The numbered-steps convention: a procedure runs its steps through one trap; a step that
// fails shows the error box with the procedure's location and the step number, and the
// procedure goes on with its next step. A routine without a trap of its own just throws, so
// its failure is reported as a failure of the calling step.
class ErrorTrap {
public:
    ErrorTrap(Platform& platform, QString location)
        : m_platform(platform), m_location(std::move(location)) {}

    // Runs one numbered step; returns false when it failed (after the box was closed).
    template <class Body> bool step(int number, Body&& body) {
        m_step = number;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const Failure& failure) {
            report(failure.description());
        } catch (const std::exception& error) {
            report(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    // Reports a failure of the current step that the procedure caught itself.
    void report(const QString& description);

private:
    Platform& m_platform;
    QString m_location;
    int m_step = 0;
};

} // namespace sundrask
