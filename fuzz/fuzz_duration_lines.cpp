// The duration file the batch leaves behind, read line by line the way the count reads it
// ("<position> <seconds>" or "<position> failed"): no line may give NaN, and the total of any
// lines formats as a clock text or fails with "Overflow", never with undefined behaviour.
#include "FuzzInput.h"

#include "base/SilentPlatform.h"
#include "counting/results/CountTime.h"
#include "counting/results/SongResults.h"

#include <cmath>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Line ends as the reader splits them; a stray NUL stays inside its line.
    const QString text =
        QString::fromLocal8Bit(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        if (const std::optional<ResultLine> result = parseResultLine(line);
            result && result->seconds)
            FUZZ_CHECK(!std::isnan(*result->seconds));

    SongResults results(8); // a list of eight songs: positions 1 to 8 count, others do not
    readResultLines(lines, results);
    SilentPlatform platform; // an overflow is reported in an error box; here it is swallowed
    countTimeText(results.total(), platform);
    return 0;
}
