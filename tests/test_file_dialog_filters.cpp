// The real file dialogs show each filter's caption exactly as the command wrote it and list the
// files of the patterns behind it: the save dialog's "All Files (*.*)" lists names without a
// dot too.
#include "base/MainWindowState.h"
#include "export/SaveTimeCommand.h"
#include "support/ScriptedPlatform.h"
#include "support/TestFiles.h"
#include "ui/QtPlatform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sundrask;

namespace {
// The names the dialog's file list shows for the folder it is in, sorted.
QStringList listedNames(QFileDialog* dialog) {
    const auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return {QStringLiteral("<no file list>")};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.append(view->model()->index(row, 0, root).data().toString());
    names.sort();
    return names;
}
} // namespace

class FileDialogFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void saveDialogListsEveryFileUnderAllFiles() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char* name : {"total.txt", "total", "song.mp3"})
            QVERIFY(writeWholeFile(folder.filePath(QLatin1String(name))));

        // The request exactly as the save command makes it.
        ScriptedPlatform scripted;
        MainWindowState state;
        saveTimeAsTextFile(state, scripted);
        QCOMPARE(scripted.saveDialogs.size(), 1);
        FileDialogRequest request = scripted.saveDialogs.first();
        request.startFolder = folder.path();

        QStringList captions;
        QStringList underText;
        QStringList underAll;
        bool inspected = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            for (int i = 0; i < types->count(); ++i)
                captions.append(types->itemText(i));
            QTRY_COMPARE(listedNames(dialog).size(), 1);
            underText = listedNames(dialog);
            types->setCurrentIndex(1);
            emit types->activated(1); // as when the user picks it
            QTRY_COMPARE(listedNames(dialog).size(), 3);
            underAll = listedNames(dialog);
            inspected = true;
            dialog->reject();
        });
        // Closes the dialog should an inspection above fail before rejecting it.
        QTimer::singleShot(10000, this, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        QtPlatform platform;
        QCOMPARE(platform.chooseFileToSave(request), QString());

        QVERIFY(inspected);
        QCOMPARE(captions, (QStringList{"Text Files (*.txt)", "All Files (*.*)"}));
        QCOMPARE(underText, QStringList{"total.txt"});
        QCOMPARE(underAll, (QStringList{"song.mp3", "total", "total.txt"}));
    }
};

QTEST_MAIN(FileDialogFiltersTest)
#include "test_file_dialog_filters.moc"
