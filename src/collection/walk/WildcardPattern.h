#pragma once

#include <QString>

namespace sundrask {

// A file-name pattern with "*" (any run of characters) and "?" (one character), matched
// without regard to case. "*.*" matches every name, with or without a dot.
class WildcardPattern {
public:
    explicit WildcardPattern(const QString& pattern);
    bool matches(const QString& name) const;

private:
    QString m_folded;
    // For a pattern that is "*" and then plain characters ("*.mp3"): those characters, folded.
    QString m_foldedSuffix;
    bool m_suffixOnly = false;
};

} // namespace sundrask
