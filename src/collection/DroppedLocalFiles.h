#pragma once

#include <QStringList>

class QMimeData;

namespace sundrask {

// The local paths a drag from a file manager offers (text/uri-list with file URLs), in the
// source's order; nothing at all when any entry is not a file on this machine, so that a drag
// is taken whole or refused whole.
QStringList droppedLocalFiles(const QMimeData* data);

} // namespace sundrask
