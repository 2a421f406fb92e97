#pragma once

#include "base/StoppableWork.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace sundrask {

// Everything that would show a modal window or reach outside the process goes through this
// interface: the window hands the Qt implementation to the commands, tests hand a scripted one.

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

// One entry of a file dialog's type list: the caption the user reads, exactly as given, and the
// names it shows ("*.mp3", several separated by spaces). A caption may name other patterns than
// it shows: "All Files (*.*)" shows every file, a name without a dot too.
struct FileFilter {
    QString caption;
    QString patterns;
    bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
    QString title;
    QList<FileFilter> filters;
    QString startFolder; // empty: the dialog's own choice
    bool multipleSelection = false;
    bool confirmOverwrite = false; // save dialogs: the dialog's own overwrite question
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual MessageAnswer showMessage(const MessageRequest& request) = 0;

    // Chosen files as full paths in the dialog's order; empty when cancelled.
    virtual QStringList chooseFilesToOpen(const FileDialogRequest& request) = 0;
    // Chosen file name exactly as the dialog returns it; empty when cancelled.
    virtual QString chooseFileToSave(const FileDialogRequest& request) = 0;
    // Modal folder chooser; the full path of the chosen folder, or empty when cancelled.
    virtual QString browseForFolder(const QString& prompt, const QString& initialFolder) = 0;

    // Hands a web address or a folder (as a file URL) to the desktop. False when refused.
    virtual bool openUrl(const QUrl& url) = 0;

    // One clipboard attempt each; false when the clipboard refused it (with Qt: when there is
    // no clipboard at all).
    virtual bool clearClipboard() = 0;
    virtual bool setClipboardText(const QString& text) = 0;

    MessageAnswer message(const QString& text, const QString& title,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None) {
        // A modal box runs its own event loop: what the user starts there is no part of the
        // work that shows the box.
        OutsideAnyWork handlers;
        return showMessage({text, title, buttons, icon});
    }
};

} // namespace sundrask
