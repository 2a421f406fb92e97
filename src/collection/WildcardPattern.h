#pragma once

#include <QString>

// A file-name pattern with "*" (any run of characters) and "?" (one character), matched
// without regard to case. "*.*" matches every name, with or without a dot.
class WildcardPattern {
public:
    explicit WildcardPattern(const QString& pattern);
    bool matches(const QString& name) const;

private:
    QString m_folded;
};
