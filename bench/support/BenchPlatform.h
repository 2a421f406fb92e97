#pragma once

#include "base/Platform.h"

namespace sundrask {

// A platform for benchmarks, which must never wait for a user: it keeps the texts of the
// messages it was asked to show, answers every question No, and answers the folder picker with
// `folder`.
class BenchPlatform : public Platform {
public:
    QString folder;
    QStringList texts;

    MessageAnswer showMessage(const MessageRequest& request) override {
        texts << request.text;
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    QStringList chooseFilesToOpen(const FileDialogRequest&) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return folder; }
    bool openUrl(const QUrl&) override { return false; }
    bool clearClipboard() override { return true; }
    bool setClipboardText(const QString&) override { return true; }
};

} // namespace sundrask
