#include "collection/walk/WildcardPattern.h"

namespace sundrask {

WildcardPattern::WildcardPattern(const QString& pattern)
    : m_folded(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern.toCaseFolded()) {
    const QString suffix = m_folded.mid(1);
    m_suffixOnly = m_folded.startsWith(u'*') && !suffix.contains(u'*') && !suffix.contains(u'?') &&
                   suffix.size() == suffix.toUtf8().size();
    if (m_suffixOnly)
        m_foldedSuffix = suffix;
}

bool WildcardPattern::matches(const QString& name) const {
    if (m_suffixOnly) {
        // The common case, without folding the whole name: folding keeps every character in
        // its place (a surrogate pair folds as a pair, and neither half is ASCII), so the
        // folded name ends with the pattern's characters exactly when its last characters fold
        // to them one by one.
        const qsizetype start = name.size() - m_foldedSuffix.size();
        if (start < 0)
            return false;
        for (qsizetype i = 0; i < m_foldedSuffix.size(); ++i) {
            if (name.at(start + i).toCaseFolded() != m_foldedSuffix.at(i))
                return false;
        }
        return true;
    }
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
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace sundrask
