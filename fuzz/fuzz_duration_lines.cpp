// The duration file SoX leaves behind, read line by line the way the count reads it: no line
// may give NaN, and the total of any lines formats as a clock text or fails with "Overflow",
// never with undefined behaviour.
#include "FuzzInput.h"

#include "base/Platform.h"
#include "counting/CountTime.h"
#include "counting/DurationNumber.h"

#include <cmath>

namespace {
// The count's formatting reports an overflow in an error box; here it is only swallowed.
class QuietPlatform : public Platform {
public:
    MessageAnswer showMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
    QStringList chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool clearClipboard() override { return false; }
    bool setClipboardText(const QString&) override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Line ends as the reader splits them; a stray NUL stays inside its line.
    const QString text =
        QString::fromLocal8Bit(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    double total = 0;
    for (const QString& line : text.split(u'\n')) {
        const double seconds = LeadingNumber(line);
        FUZZ_CHECK(!std::isnan(seconds));
        total += seconds;
    }
    QuietPlatform platform;
    strCountTime(total, platform);
    return 0;
}
