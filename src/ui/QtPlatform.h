#pragma once

#include "base/Platform.h"

class QWidget;

namespace sundrask {

// The real platform: Qt's message boxes, file dialogs, desktop services and clipboard, all
// modal to the main window.
class QtPlatform : public Platform {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    MessageAnswer showMessage(const MessageRequest& request) override;
    QStringList chooseFilesToOpen(const FileDialogRequest& request) override;
    QString chooseFileToSave(const FileDialogRequest& request) override;
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override;
    bool openUrl(const QUrl& url) override;
    bool clearClipboard() override;
    bool setClipboardText(const QString& text) override;

private:
    QWidget* m_owner = nullptr;
};

} // namespace sundrask
