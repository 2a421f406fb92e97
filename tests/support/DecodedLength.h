#pragma once

#include <QString>

namespace sundrask {

// How long the song plays when decoded by mpg123, a decoder the program never uses: every
// frame it holds, without the encoder's delay and padding trimmed (as SoX plays them too). A
// decoder that fails ends the test run at once.
double decodedSeconds(const QString& song);

} // namespace sundrask
