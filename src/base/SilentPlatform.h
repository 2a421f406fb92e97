#pragma once

#include "base/Platform.h"

namespace sundrask {

// A platform that shows nothing and answers every question with "no": for work whose failures
// are deliberately not reported (a dropped folder that cannot be read gives nothing from it).
class SilentPlatform : public Platform {
public:
    MessageAnswer showMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
    QStringList chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool clearClipboard() override { return false; }
    bool setClipboardText(const QString&) override { return false; }
};

} // namespace sundrask
