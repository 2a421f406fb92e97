#pragma once

#include <QSaveFile>
#include <QString>

class QByteArray;

namespace sundrask {

// The file "Save Time As Text File" writes, opened, written and closed in the command's steps.
// Every failure throws Failure with the system's reason.
//
// Where it keeps everything the user has, the new text goes to a temporary file beside the
// target, which takes the target's place only once it is complete: a failed save leaves an
// existing file as it was. Replacing the file through its folder would lose something when the
// folder is not writable (the save would be refused), when the file has other hard links (they
// would keep the old text), when it belongs to another user or group, or when the name is a
// symbolic link (the link would become a plain file). Such a file is written in place, through
// the link.
class SavedTextFile {
public:
    explicit SavedTextFile(const QString& name);
    ~SavedTextFile();
    SavedTextFile(const SavedTextFile&) = delete;
    SavedTextFile& operator=(const SavedTextFile&) = delete;

    void open();
    // All of the bytes, or a failure; a file that was never opened fails with the reason it
    // could not be opened.
    void write(const QByteArray& bytes);
    // Completes the file. After a failed write this only lets go of it: that failure has been
    // reported, and a file being replaced keeps its old text.
    void close();

private:
    qint64 writeSome(const char* bytes, qint64 length);

    QString m_name;
    bool m_inPlace = false;
    QSaveFile m_replacement;
    int m_descriptor = -1;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    QString m_openFailure;
};

} // namespace sundrask
