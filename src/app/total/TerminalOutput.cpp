#include "app/total/TerminalOutput.h"

#include <unistd.h>

#include <cerrno>

namespace sundrask {

void TerminalOutput::writeRaw(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the stream is gone; there is nowhere else to say it
        done += written;
    }
}

void TerminalOutput::setProgress(const QString& text) {
    if (!m_progressShown)
        return;
    // Padded over what the last line showed; no escape codes, so any terminal shows it right.
    const qsizetype width = text.size();
    QByteArray line = '\r' + text.toUtf8();
    if (width < m_progressWidth)
        line += QByteArray(m_progressWidth - width, ' ') + '\r' + text.toUtf8();
    writeRaw(STDERR_FILENO, line);
    m_progressWidth = width;
}

void TerminalOutput::clearProgress() {
    if (m_progressWidth == 0)
        return;
    writeRaw(STDERR_FILENO, '\r' + QByteArray(m_progressWidth, ' ') + '\r');
    m_progressWidth = 0;
}

void TerminalOutput::writeLine(const QByteArray& line) {
    clearProgress();
    writeRaw(STDERR_FILENO, line + '\n');
}

void TerminalOutput::note(const QString& text) {
    writeLine("sundrask: " + text.toUtf8());
}

void TerminalOutput::print(const QByteArray& bytes) {
    writeRaw(STDOUT_FILENO, bytes);
}

} // namespace sundrask
