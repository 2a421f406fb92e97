#pragma once

#include <QRect>
#include <cmath>

namespace sundrask {

// The window's layout is given in twips; 15 twips make one pixel.
inline int twipsToPixels(int twips) {
    return int(std::lround(twips / 15.0));
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace sundrask
