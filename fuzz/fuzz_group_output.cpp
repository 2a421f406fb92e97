// The interpreters' result files, read the way the count reads them: any bytes may stand where
// SoX's figures do. Each group's figures, when the group is accounted for, are one per song, no
// NaN among them, and their total formats as a clock text or fails with "Overflow", never with
// undefined behaviour.
#include "FuzzInput.h"

#include "base/SilentPlatform.h"
#include "counting/batch/GroupOutput.h"
#include "counting/results/CountTime.h"

#include <cmath>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Line ends as the reader splits them; a stray NUL stays inside its line.
    const QString text =
        QString::fromLocal8Bit(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QHash<qsizetype, GroupOutput> outputs;
    readGroupOutputs(text.split(u'\n'), outputs);
    double total = 0;
    for (auto group = outputs.cbegin(); group != outputs.cend(); ++group)
        for (const qsizetype songs : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(8)})
            if (const auto figures = figuresOfGroup(group.value(), songs)) {
                FUZZ_CHECK(figures->size() == songs);
                for (const std::optional<double>& figure : *figures)
                    if (figure) {
                        FUZZ_CHECK(!std::isnan(*figure));
                        total += *figure;
                    }
            }
    SilentPlatform platform; // an overflow is reported in an error box; here it is swallowed
    if (!std::isnan(total))
        countTimeText(total, platform);
    return 0;
}
