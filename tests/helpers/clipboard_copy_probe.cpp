// Runs "Copy Time To Clipboard" in the real window on the real clipboard of the display it is
// started on, then reads the clipboard back with xclip while it still owns it (an X clipboard
// lives in its owner: a reader started after the owner exits finds nothing).
//
//   clipboard_copy_probe <total text>
//   clipboard_copy_probe --count <file for the total box> <mp3 file>...
//
// The second form first runs "Start Counting" on the given files and writes what the total box
// then holds into the named file, so the caller can compare it with the clipboard.
//
// Prints the text xclip read on standard output and every message the program showed on
// standard error ("message: <text>"); exits 0 when xclip ran and ended normally.
#include "base/MainWindowState.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace sundrask;

namespace {
// The real platform, except that message boxes are answered at once instead of waiting for a
// user: Yes to a question, OK otherwise.
class AnsweringPlatform : public QtPlatform {
public:
    MessageAnswer showMessage(const MessageRequest& request) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

QByteArray readClipboardWithXclip() {
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Our own event loop keeps running meanwhile, so this process can answer xclip's request.
    loop.exec();
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(1000);
        std::fprintf(stderr, "xclip did not finish\n");
        std::exit(3);
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) {
        std::fprintf(stderr, "xclip failed: %s\n", xclip.readAllStandardError().constData());
        std::exit(2);
    }
    return xclip.readAllStandardOutput();
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    const bool count = arguments.value(0) == QLatin1String("--count");
    if (arguments.size() != 1 && !(count && arguments.size() >= 3)) {
        std::fprintf(stderr, "usage: clipboard_copy_probe <total text> | --count <out> <mp3>...\n");
        return 1;
    }

    AnsweringPlatform platform;
    MainWindowState state;
    MainWindow window(state, platform);
    platform.setOwner(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window not shown\n");
        return 1;
    }

    if (count) {
        state.resolved.append(arguments.mid(2));
        window.startCountingButton->click();
        QFile totalBox(arguments.at(1));
        if (!totalBox.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(1)));
            return 1;
        }
        totalBox.write(window.totalBox->toPlainText().toUtf8());
    } else {
        window.totalBox->setPlainText(arguments.at(0));
    }
    window.copyTimeButton->click();

    const QByteArray clipboard = readClipboardWithXclip();
    std::fwrite(clipboard.constData(), 1, size_t(clipboard.size()), stdout);
    return 0;
}
