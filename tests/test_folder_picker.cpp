// The real folder picker: Qt's directory dialog, driven from a timer so no test waits on it.
#include "support/TempTree.h"
#include "ui/QtPlatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace sundrask;

namespace {
// Runs `handle` on the folder dialog as soon as its modal loop shows it, from a timer that
// fires inside that loop.
class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(QFileDialog*)> handle) : m_handle(std::move(handle)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                m_timer.stop();
                m_seen = true;
                m_handle(dialog);
            }
        });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(QFileDialog*)> m_handle;
    QTimer m_timer;
    bool m_seen = false;
};
} // namespace

class FolderPickerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Qt's own dialog, never one the desktop provides, so the timer can reach it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void opensAtTheFolderAndReturnsTheChosenPath() {
        TempTree tree;
        QVERIFY(tree.folder("music/rock"));
        QWidget owner;
        QtPlatform platform;
        platform.setOwner(&owner);
        QString title;
        QString openedAt;
        bool foldersOnly = false;
        bool modal = false;
        DialogDriver driver([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            openedAt = dialog->directory().absolutePath();
            foldersOnly = dialog->fileMode() == QFileDialog::Directory &&
                          dialog->testOption(QFileDialog::ShowDirsOnly);
            modal = dialog->isModal();
            dialog->setDirectory(tree.path("music/rock"));
            static_cast<QDialog*>(dialog)->accept(); // as the Choose button does
        });
        const QString chosen =
            platform.browseForFolder(QStringLiteral("Please select folder:"), tree.path("music"));
        QVERIFY(driver.seen());
        QCOMPARE(title, QStringLiteral("Please select folder:"));
        QCOMPARE(openedAt, tree.path("music"));
        QVERIFY(foldersOnly);
        QVERIFY(modal);
        QCOMPARE(chosen, tree.path("music/rock"));
    }

    void cancelReturnsAnEmptyText_data() {
        QTest::addColumn<QString>("initialFolder");
        QTest::newRow("no start folder") << QString();
        QTest::newRow("a start folder that is gone") << QStringLiteral("/nowhere/at/all");
    }
    void cancelReturnsAnEmptyText() {
        QFETCH(QString, initialFolder);
        QtPlatform platform;
        DialogDriver driver([](QFileDialog* dialog) { dialog->reject(); });
        const QString chosen =
            platform.browseForFolder(QStringLiteral("Please select folder:"), initialFolder);
        QVERIFY(driver.seen());
        QVERIFY(chosen.isEmpty());
    }
};

QTEST_MAIN(FolderPickerTest)
#include "test_folder_picker.moc"
