#pragma once

#include <QString>
#include <QStringList>

namespace sundrask {

// The total box's text a count of these songs must give, from SoX's own figure for each.
QString expectedCountResult(const QStringList& songs);

} // namespace sundrask
