#pragma once

#include <QString>

class QWidget;
class QGroupBox;

namespace sundrask {

// The skin: a Qt style sheet at "x/o.cjs" in the program folder. With it the window and its
// frame take the button-face colour and the sheet; without it the window stays white.
void applySkin(QWidget* window, QGroupBox* frame, const QString& programFolder);

} // namespace sundrask
