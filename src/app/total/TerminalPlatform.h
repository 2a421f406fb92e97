#pragma once

#include "base/SilentPlatform.h"

namespace sundrask {

class TerminalOutput;

// The platform seam of the total mode, which has no window: nothing modal can appear. An error
// box is written to standard error at once, its lines indented below the first; other messages
// (the "Done." box) are left to the caller, who reports in full; questions are answered "No",
// dialogs cancelled, and the clipboard and the desktop refuse.
class TerminalPlatform : public SilentPlatform {
public:
    explicit TerminalPlatform(TerminalOutput& output) : m_output(output) {}

    MessageAnswer showMessage(const MessageRequest& request) override;

    // How many error boxes were written: a run that met any is not complete.
    int errorCount() const { return m_errorCount; }

private:
    TerminalOutput& m_output;
    int m_errorCount = 0;
};

} // namespace sundrask
