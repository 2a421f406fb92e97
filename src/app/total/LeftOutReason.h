#pragma once

#include "base/UnusablePath.h"

#include <QByteArray>
#include <QString>

namespace sundrask {

// Why a path given to the total mode is not counted, as the end of a sentence that begins with
// the path ("... does not exist"). `given` is the argument's bytes; `absolute`, when the bytes
// are valid UTF-8, the path made absolute, which "Open With" rules have already left out (it is
// neither an MP3 file that opens as a file nor a folder a file manager shows).
QString leftOutReason(const QByteArray& given, const QString& absolute);

// Why a file or folder the walk of a folder given found is not counted, in the same words.
QString leftOutReason(UnusablePath::Reason reason);

} // namespace sundrask
