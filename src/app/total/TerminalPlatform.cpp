#include "app/total/TerminalPlatform.h"

#include "app/total/TerminalOutput.h"

namespace sundrask {

MessageAnswer TerminalPlatform::showMessage(const MessageRequest& request) {
    // Only the error box is written; the other messages (the end of a count, an empty list)
    // are the caller's to report, in full.
    if (request.icon == MessageIcon::Warning) {
        ++m_errorCount;
        QString text = request.text;
        m_output.note(request.title + QStringLiteral(": ") +
                      text.replace(u'\n', QStringLiteral("\n    ")));
    }
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

} // namespace sundrask
