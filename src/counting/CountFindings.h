#pragma once

#include "counting/results/SongResults.h"

#include <QList>
#include <QStringList>

namespace sundrask {

// What one count found, for a caller that reports it in its own way (the total for terminals
// and scripts) rather than through the total box and the "Done." message.
struct CountFindings {
    // False when the count has no total: no working folder, no SoX that runs, a batch that
    // could not be started, or the program ended meanwhile.
    bool hasTotal = false;
    double totalSeconds = 0.0;
    QStringList songs;          // the songs counted, in list order (position 1 first)
    SongResults results{0};     // each song's duration, or none when it was not measured
    QList<qsizetype> overruled; // positions whose length tag lied; their audio was measured
};

} // namespace sundrask
