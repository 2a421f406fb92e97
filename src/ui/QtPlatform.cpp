/*
 * Implements the Platform interface with Qt message boxes, file dialogs, desktop services and the
 * clipboard. Every dialog is created with m_owner as its parent, so setOwner should be called
 * before any dialog is needed. A cancelled dialog returns an empty list or string rather than
 * failing.
 */
#include "ui/QtPlatform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace sundrask {

namespace {
// Qt reads a filter's patterns from its last parentheses and, with the details hidden, shows
// what stands before them: the caption appears exactly as given, whatever it names itself.
void setFilters(QFileDialog& dialog, const QList<FileFilter>& filters) {
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters.append(filter.caption + QStringLiteral(" (") + filter.patterns + u')');
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters);
}
} // namespace

MessageAnswer QtPlatform::showMessage(const MessageRequest& request) {
    QMessageBox box(m_owner);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    // Any icon other than Warning shows none.
    box.setIcon(request.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (request.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default button, so Enter answers Yes; any result other than Yes counts as No.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

QStringList QtPlatform::chooseFilesToOpen(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner, request.title, request.startFolder);
    setFilters(dialog, request.filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
    // A cancelled dialog gives an empty list, which callers treat as nothing chosen.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtPlatform::chooseFileToSave(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner, request.title, request.startFolder);
    setFilters(dialog, request.filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question stays on unless the request turns it off.
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Only the first selected file is returned; an accepted dialog with no selection counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPlatform::browseForFolder(const QString& prompt, const QString& initialFolder) {
    // A folder that is empty or gone is no error: the dialog then opens where it likes.
    QFileDialog dialog(m_owner, prompt, initialFolder);
    // Application-modal, so no other window of the program takes input while it is open.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // absolutePath turns the chosen folder into an absolute, cleaned path.
    return QDir(dialog.selectedFiles().constFirst()).absolutePath();
}

bool QtPlatform::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtPlatform::clearClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard nothing happens and false is returned.
    if (!clipboard)
        return false;
    clipboard->clear();
    return true;
}

bool QtPlatform::setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

} // namespace sundrask
