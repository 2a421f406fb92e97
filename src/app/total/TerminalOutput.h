#pragma once

#include <QByteArray>
#include <QString>

namespace sundrask {

// The two output streams of the total mode. Standard error is shared by the progress line and
// everything else written there: a line written while the progress line shows first erases it,
// so the two never mix. Everything is written at once with write(2), nothing is kept in a
// buffer, so a signal that ends the run loses nothing already reported.
class TerminalOutput {
public:
    // `progressShown`: whether a progress line may be shown at all (standard error is a
    // terminal and --quiet was not given).
    explicit TerminalOutput(bool progressShown) : m_progressShown(progressShown) {}

    bool showsProgress() const { return m_progressShown; }

    // Replaces the progress line by `text` (without a line break); nothing when no progress is
    // shown.
    void setProgress(const QString& text);
    // Erases the progress line, if one shows.
    void clearProgress();

    // Writes the bytes followed by a line break, after erasing the progress line.
    void writeLine(const QByteArray& line);
    // The same, "sundrask: " first.
    void note(const QString& text);

    // Writes the bytes on standard output.
    static void print(const QByteArray& bytes);

private:
    static void writeRaw(int fd, const QByteArray& bytes);
    bool m_progressShown;
    qsizetype m_progressWidth = 0; // characters of the progress line on the screen now
};

} // namespace sundrask
