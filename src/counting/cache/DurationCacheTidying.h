#pragma once

#include <QString>
#include <QtGlobal>

namespace sundrask {

// Removing the rows no count has used for long (tidyDurationRows) walks the whole table, so it
// runs from the event loop in short steps, each a transaction of its own that never waits for a
// lock, and only while no count is under way: it never slows a count, and a program closed
// half-way leaves the walk to resume from where it stopped.

// Starts the tidying of the database, unless it is under way already; with no event loop,
// nothing happens. `today` dates it (durationDayToday()).
void tidyDurationCacheWhenIdle(const QString& databasePath, qint64 today);

// Held by a cache opened for a count, for as long as the count lasts: while any is held, the
// tidying waits.
class TidyingPause {
public:
    TidyingPause();
    ~TidyingPause();
    TidyingPause(const TidyingPause&) = delete;
    TidyingPause& operator=(const TidyingPause&) = delete;
};

} // namespace sundrask
