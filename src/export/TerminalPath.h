#pragma once

#include <QByteArray>

namespace sundrask {

// A path as a terminal report line shows it: its bytes as they are, unless it holds a control
// character (below 32, 127, or the code points 128 to 159) or bytes that are not valid UTF-8.
// Such a path is written as bash's $'...' quoting writes it (\n, \t, \r, \\, \' and \xHH for
// any other such byte), so each report line names one path, nothing is lost, and the line can
// be pasted back into a shell.
QByteArray terminalPath(const QByteArray& pathBytes);

} // namespace sundrask
