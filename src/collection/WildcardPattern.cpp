/*
 * Case-insensitive wildcard test of a name, where "?" takes one character and "*" any run.
 */
#include "collection/WildcardPattern.h"

// "*.*" becomes "*", so it also matches names without a dot.
WildcardPattern::WildcardPattern(const QString& pattern)
    : m_folded(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern.toCaseFolded()) {}

bool WildcardPattern::matches(const QString& name) const {
    const QString text = name.toCaseFolded();
    const QString& pattern = m_folded;
    // Greedy match with one backtrack point: linear for the patterns used here.
    qsizetype t = 0, p = 0, starAt = -1, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = t;
        } else if (starAt >= 0) {
            // On a mismatch the last star takes one more character and matching resumes after it,
            // so "*.mp3" on "a.mp3.mp3" retries until the final ".mp3".
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
