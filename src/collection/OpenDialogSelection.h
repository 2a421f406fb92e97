#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The files chosen in the open dialog, in the shape the "Add MP3 File(s)" command takes them:
// one file as its full path; several files as the folder they share and each file's name
// within it, in the dialog's order.
struct OpenDialogSelection {
    QString folder;    // several files: the shared folder ("/" for the root); one file: its path
    QStringList names; // several files: the names relative to `folder`; one file: empty

    bool isSingleFile() const { return names.isEmpty(); }
    // The length of the selection written as one text: the folder, then each name behind a
    // NUL character. "Add MP3 File(s)" takes no selection longer than MaxResultTextLength
    // characters and points the user at "Add All" instead; the dialog itself has no limit.
    qsizetype resultTextLength() const;
    // The path of each chosen file as it goes into the files list.
    QStringList paths() const;

    static constexpr qsizetype MaxResultTextLength = 30000;
};

// Splits the dialog's chosen paths (at least one) into the shared folder and the names.
OpenDialogSelection splitOpenDialogSelection(const QStringList& chosen);

} // namespace sundrask
