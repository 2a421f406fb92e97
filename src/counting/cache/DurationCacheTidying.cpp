#include "counting/cache/DurationCacheTidying.h"

#include "counting/cache/DurationDatabase.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

namespace sundrask {

namespace {
// A step looks at this many rows: a few milliseconds of work.
constexpr int StepRows = 2000;
constexpr int StepIntervalMs = 10;
// How soon a step put off by a count, or by another copy's write, tries again.
constexpr int RetryMs = 1000;

int g_pauses = 0;

// The databases whose tidying is under way, and the day it is for.
QHash<QString, qint64>& underWay() {
    static QHash<QString, qint64> days;
    return days;
}

void tidyingStep(const QString& databasePath) {
    const auto again = [databasePath](int delayMs) {
        QTimer::singleShot(delayMs, QCoreApplication::instance(),
                           [databasePath] { tidyingStep(databasePath); });
    };
    const qint64 today = underWay().value(databasePath);
    if (g_pauses > 0) {
        again(RetryMs);
        return;
    }
    bool finished = false;
    DatabaseFileKey key;
    switch (tidyDurationRows(databasePath, today, StepRows, finished, key)) {
    case DatabaseOutcome::Done:
        if (!finished) {
            again(StepIntervalMs);
            return;
        }
        break;
    case DatabaseOutcome::Busy:
        again(RetryMs);
        return;
    case DatabaseOutcome::NotOurs: // damage no count has met yet
        replaceDatabase(databasePath, key, today);
        break;
    default: // gone or unusable now: the next count sees to it
        break;
    }
    underWay().remove(databasePath);
}
} // namespace

void tidyDurationCacheWhenIdle(const QString& databasePath, qint64 today) {
    if (!QCoreApplication::instance())
        return;
    // Under way already: it goes on for the later day.
    const bool started = underWay().contains(databasePath);
    underWay()[databasePath] = qMax(today, underWay().value(databasePath));
    if (!started)
        QTimer::singleShot(StepIntervalMs, QCoreApplication::instance(),
                           [databasePath] { tidyingStep(databasePath); });
}

TidyingPause::TidyingPause() {
    ++g_pauses;
}

TidyingPause::~TidyingPause() {
    --g_pauses;
}

} // namespace sundrask
