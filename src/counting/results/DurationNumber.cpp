#include "counting/results/DurationNumber.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace sundrask {

namespace {
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads the number into plain text std::from_chars accepts, blanks left out.
class NumberReader {
public:
    explicit NumberReader(const QString& line) : m_line(line) {}

    std::optional<double> read() {
        bool negative = false;
        if (peekSign()) {
            negative = m_line.at(m_at) == u'-';
            ++m_at;
        }
        const bool intDigits = takeDigits();
        bool fractionDigits = false;
        if (peek() == u'.') {
            const qsizetype point = m_at;
            ++m_at;
            m_text += '.';
            fractionDigits = takeDigits();
            if (!intDigits && !fractionDigits) {
                m_at = point;
                m_text.pop_back();
            }
        }
        if (!intDigits && !fractionDigits)
            return std::nullopt;
        takeExponent();
        return negative ? -convert() : convert();
    }

private:
    // The next character that is not a blank, or a null character at the end.
    QChar peek() {
        while (m_at < m_line.size() && isBlank(m_line.at(m_at)))
            ++m_at;
        return m_at < m_line.size() ? m_line.at(m_at) : QChar();
    }

    bool peekSign() {
        const QChar c = peek();
        return c == u'+' || c == u'-';
    }

    bool takeDigits() {
        bool any = false;
        while (isDigit(peek())) {
            m_text += static_cast<char>(m_line.at(m_at).unicode());
            ++m_at;
            any = true;
        }
        return any;
    }

    // An exponent counts only with at least one digit; "2e" reads as 2.
    void takeExponent() {
        const QChar e = peek();
        if (e != u'e' && e != u'E')
            return;
        const qsizetype mark = m_at;
        const std::size_t textMark = m_text.size();
        ++m_at;
        m_text += 'e';
        if (peekSign()) {
            m_text += static_cast<char>(m_line.at(m_at).unicode());
            ++m_at;
        }
        if (!takeDigits()) {
            m_at = mark;
            m_text.resize(textMark);
        }
    }

    // strtod with the C locale, so the point is the decimal separator whatever the locale is;
    // a value beyond double's range comes back as infinity, one below it as 0.
    double convert() const {
        static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
        return ::strtod_l(m_text.c_str(), nullptr, cLocale);
    }

    const QString& m_line;
    qsizetype m_at = 0;
    std::string m_text;
};
} // namespace

std::optional<double> leadingNumber(const QString& line) {
    return NumberReader(line).read();
}

} // namespace sundrask
