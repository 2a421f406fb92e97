#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <QElapsedTimer>
#include <thread>

namespace sundrask {

class MainWindowState;
class SettingsStore;

// Saves the two lists shortly after they change, so that what the user built survives a crash,
// a lost display connection or a power cut, not only a close. Changes coming in a burst (a
// drop of thousands of files, a folder walk adding as it goes) make one save once they pause,
// and one at least every few seconds while they go on. The lists are copied on the window's
// thread (a cheap shared copy) and written on a thread of their own, so that a save of a huge
// list never holds the window up; each write is atomic, as the settings store's always is.
//
// Closing saves the lists itself, as it always has: stop() comes first, so no save of this
// one lands after the close's own.
class ListsAutosave : public QObject {
    Q_OBJECT
public:
    ListsAutosave(MainWindowState& state, SettingsStore& settings, QObject* parent = nullptr);
    ~ListsAutosave() override;

    // Watches the lists from now on; nothing is saved for what they held before. `window`'s
    // close stops the saving (seen before the window's own close handler runs).
    void start(QObject* window);
    // A save as after a change (for paths the start itself added to the restored lists).
    void saveSoon();
    // No save starts after this; one under way has finished when it returns.
    void stop();
    // Waits for a save under way, then saves at once what is still unsaved. For an exit that
    // skips the close (the display connection broke): registered with atexit by start().
    void saveNow();

    bool hasUnsavedChanges() const { return m_unsaved; }

signals:
    void saved(); // a save has finished, whether or not it succeeded

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteChange();
    void startSave();
    void saveFinished();
    void joinWorker();

    MainWindowState& m_state;
    SettingsStore& m_settings;
    QObject* m_window = nullptr;
    QTimer m_pause;
    QElapsedTimer m_unsavedSince;
    bool m_watching = false;
    bool m_unsaved = false;
    std::thread m_worker;
    bool m_saving = false; // a worker runs, or its end has not been seen yet
    QString m_lastFailure;
};

} // namespace sundrask
