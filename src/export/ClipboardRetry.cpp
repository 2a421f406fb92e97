#include "export/ClipboardRetry.h"

#include "base/Platform.h"

namespace {
template <class Attempt> bool retry(Attempt&& attempt) {
    for (int attempts = 0; attempts < ClipboardAttempts; ++attempts)
        if (attempt())
            return true;
    return false;
}
} // namespace

void ClearClipboard(Platform& platform) {
    retry([&] { return platform.clearClipboard(); });
}

bool SetClipboardText(Platform& platform, const QString& text) {
    return retry([&] { return platform.setClipboardText(text); });
}
