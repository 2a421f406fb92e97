#pragma once

#include "base/Platform.h"

#include <QList>
#include <QQueue>

namespace sundrask {

// A platform for tests: records every message, dialog and desktop request, and answers from
// queues the test fills beforehand. An empty queue answers Yes, Cancel, "" or success.
class ScriptedPlatform : public Platform {
public:
    struct FolderRequest {
        QString prompt;
        QString initialFolder;
    };

    QList<MessageRequest> messages;
    QList<FileDialogRequest> openDialogs;
    QList<FileDialogRequest> saveDialogs;
    QList<FolderRequest> folderRequests;
    QList<QUrl> openedUrls;
    bool desktopRefusesUrls = false; // openUrl records the address and answers false
    QString clipboard;
    int clipboardClears = 0;
    int clipboardFailuresLeft = 0; // clipboard attempts that fail before one succeeds

    QQueue<MessageAnswer> messageAnswers;
    QQueue<QStringList> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<QString> folderAnswers;

    MessageAnswer showMessage(const MessageRequest& request) override;
    QStringList chooseFilesToOpen(const FileDialogRequest& request) override;
    QString chooseFileToSave(const FileDialogRequest& request) override;
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override;
    bool openUrl(const QUrl& url) override;
    bool clearClipboard() override;
    bool setClipboardText(const QString& text) override;

    // The messages shown with the "Application Error" title, in order.
    QList<MessageRequest> errorBoxes() const;
    // The texts of all other messages, in order.
    QStringList plainMessageTexts() const;
};

} // namespace sundrask
