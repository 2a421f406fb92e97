#include "app/total/TerminalPlatform.h"

#include "app/total/TerminalOutput.h"

namespace sundrask {

MessageAnswer TerminalPlatform::showMessage(const MessageRequest& request) {
    // Only the error box is written; the other messages (the end of a count, an empty list)
    // are the caller's to report, in full.
    if (request.icon == MessageIcon::Warning) {
        ++m_errorCount;
        // The box's first line after its title, the others indented below it.
        QStringList lines = request.text.split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i].prepend(QStringLiteral("    "));
        m_output.note(request.title + QStringLiteral(": ") + lines.join(u'\n'));
    }
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

} // namespace sundrask
