/*
 * Flags names holding a control character, "?", or U+FFFD from undecodable bytes.
 */
#include "collection/walk/UnsafeName.h"

namespace sundrask {

bool hasUnsafeChars(const QString& name) {
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        // C0 controls, then DEL and C1 controls.
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' ||
            code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

} // namespace sundrask
