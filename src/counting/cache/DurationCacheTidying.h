#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace sundrask {

// Removing the rows no count has used for long (tidyDurationRows) walks the whole table, so it
// runs on a thread of its own, in short steps, each a transaction of its own that never waits
// for a lock, and only while no count is under way: a count starting cuts the step under way
// short, and the walk goes on once the count is over. It never holds the window, never slows a
// count, and a program closed half-way leaves the walk to resume from where it stopped.

// Starts the tidying of the database, unless it is under way already; without a
// QCoreApplication, nothing happens (the tidying is stopped when the application object goes,
// with the patience of stopDurationCacheTidying's default). `today` dates it
// (durationDayToday()).
void tidyDurationCacheWhenIdle(const QString& databasePath, qint64 today);

// Stops the tidying: the step under way is interrupted (what it had not committed is rolled
// back) and waited for at most `patience`. True when the tidying's thread has ended; when not,
// the step ends on its own, and the process may end meanwhile without harm to the database.
// A later tidyDurationCacheWhenIdle() starts afresh.
bool stopDurationCacheTidying(std::chrono::milliseconds patience = std::chrono::milliseconds(500));

// Held by a cache opened for a count, for as long as the count lasts: while any is held, the
// tidying waits, and the step under way when it is taken stops at once.
class TidyingPause {
public:
    TidyingPause();
    ~TidyingPause();
    TidyingPause(const TidyingPause&) = delete;
    TidyingPause& operator=(const TidyingPause&) = delete;
};

} // namespace sundrask
