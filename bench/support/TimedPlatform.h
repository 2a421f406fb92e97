#pragma once

#include "support/BenchPlatform.h"

#include <QElapsedTimer>

namespace sundrask {

// A bench platform that notes when the "Done." box is asked for, `clock` having been started at
// the click.
class TimedPlatform : public BenchPlatform {
public:
    QElapsedTimer clock;
    double doneSeconds = 0;

    MessageAnswer showMessage(const MessageRequest& request) override {
        if (request.text.startsWith(QStringLiteral("Done.")))
            doneSeconds = clock.nsecsElapsed() / 1e9;
        return BenchPlatform::showMessage(request);
    }
};

} // namespace sundrask
