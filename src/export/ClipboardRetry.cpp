/*
 * Wraps the platform's two clipboard calls in a loop that stops at the first success or after
 * ClipboardAttempts tries.
 */
#include "export/ClipboardRetry.h"

#include "base/Platform.h"

namespace sundrask {

namespace {
template <class Attempt> bool retry(Attempt&& attempt) {
    for (int attempts = 0; attempts < ClipboardAttempts; ++attempts)
        if (attempt())
            return true;
    return false;
}
} // namespace

void clearClipboardRetrying(Platform& platform) {
    // The clear's result is dropped, so a clipboard that stays busy goes unreported.
    retry([&] { return platform.clearClipboard(); });
}

bool setClipboardTextRetrying(Platform& platform, const QString& text) {
    return retry([&] { return platform.setClipboardText(text); });
}

} // namespace sundrask
