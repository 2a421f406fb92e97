#pragma once

#include <QProgressBar>

namespace sundrask {

// A progress bar that shows its text literally. QProgressBar's own format replaces "%p", "%v"
// and "%m" anywhere in the text, which would garble a file called "100%p.mp3".
class TextProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;
    QString text() const override { return m_text; }
    void setLiteralText(const QString& text) {
        m_text = text;
        update();
    }

private:
    QString m_text;
};

} // namespace sundrask
