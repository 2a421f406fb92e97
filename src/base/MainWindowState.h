#pragma once

#include "base/PathListModel.h"
#include "base/RepeatedListing.h"
#include "base/UnusablePath.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace sundrask {

// The window's pointer: its numbers are those the program has always used (0 and 11).
enum class WindowPointer { Default = 0, Hourglass = 11, Custom = 99 };

// The progress bar: a value from 0 to 100 and a text shown literally.
class ProgressState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int value() const { return m_value; }
    const QString& text() const { return m_text; }
    void setValue(int value);
    void setText(const QString& text);

    // While a wait counts items (the songs SoX is measuring), how many of how many are done, for
    // a display that shows the figures rather than the bar; none otherwise.
    struct Items {
        qsizetype done = 0;
        qsizetype total = 0;
    };
    const std::optional<Items>& items() const { return m_items; }
    void setItems(std::optional<Items> items) { m_items = items; }

signals:
    void valueChanged(int value);
    void textChanged(const QString& text);

private:
    int m_value = 0;
    QString m_text = QStringLiteral("Progress Bar");
    std::optional<Items> m_items;
};

// The state of the main window that the commands read and change, kept apart from the widgets
// so the commands can run (and be tested) without any. The window shows it and feeds the
// user's own edits of the total box back.
class MainWindowState : public QObject {
    Q_OBJECT
public:
    explicit MainWindowState(QObject* parent = nullptr);

    PathListModel files;    // the files list
    PathListModel folders;  // the folders list
    PathListModel resolved; // every song a count measures, each once; never shown
    // The listings in the two lists that named a song the resolved list already holds.
    QList<RepeatedListing> repeatedListings;
    // The files and folders the walk of the folders list found but could not take.
    QList<UnusablePath> leftOutPaths;
    ProgressState progress;

    WindowPointer pointer() const { return m_pointer; }
    void setPointer(WindowPointer pointer);
    // Busy is the hourglass; the handlers that hold back while busy test this.
    bool isBusy() const { return m_pointer == WindowPointer::Hourglass; }

    // The text of the total box.
    const QString& totalText() const { return m_totalText; }
    void setTotalText(const QString& text);

signals:
    void pointerChanged(WindowPointer pointer);
    void totalTextChanged(const QString& text);

private:
    WindowPointer m_pointer = WindowPointer::Default;
    QString m_totalText;
};

} // namespace sundrask
