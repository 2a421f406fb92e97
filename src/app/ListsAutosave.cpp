#include "app/ListsAutosave.h"

#include "app/RememberedLists.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/SettingsStore.h"

#include <QEvent>

#include <algorithm>
#include <cstdlib>

namespace sundrask {
namespace {

// Changes are saved once they have paused this long...
constexpr int PauseMs = 400;
// ...or once the oldest unsaved change is this old, while they go on.
constexpr qint64 LongestDelayMs = 3000;

ListsAutosave* savedAtExit = nullptr;

void saveListsAtExit() {
    if (savedAtExit)
        savedAtExit->saveNow();
}

// Writes both lists; the failure's text, or empty.
QString writeLists(SettingsStore& settings, const QStringList& files, const QStringList& folders) {
    try {
        // One write of both: the settings file, which holds them, is rewritten once, and a
        // crash between two writes can never leave one list saved and the other not.
        settings.writeAll(
            {{QLatin1String(SettingsKey::Files), RememberedLists::encodeFiles(files)},
             {QLatin1String(SettingsKey::Folders), RememberedLists::encodeFolders(folders)}});
        return {};
    } catch (const Failure& failure) {
        return failure.description();
    }
}

} // namespace

ListsAutosave::ListsAutosave(MainWindowState& state, SettingsStore& settings, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings) {
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &ListsAutosave::startSave);
}

ListsAutosave::~ListsAutosave() {
    stop();
    if (savedAtExit == this)
        savedAtExit = nullptr;
}

void ListsAutosave::start(QObject* window) {
    for (PathListModel* list : {&m_state.files, &m_state.folders}) {
        connect(list, &QAbstractItemModel::rowsInserted, this, &ListsAutosave::noteChange);
        connect(list, &QAbstractItemModel::rowsRemoved, this, &ListsAutosave::noteChange);
        connect(list, &QAbstractItemModel::rowsMoved, this, &ListsAutosave::noteChange);
        connect(list, &QAbstractItemModel::modelReset, this, &ListsAutosave::noteChange);
        connect(list, &QAbstractItemModel::dataChanged, this, &ListsAutosave::noteChange);
        connect(list, &QAbstractItemModel::layoutChanged, this, &ListsAutosave::noteChange);
    }
    m_watching = true;
    if (window) {
        m_window = window;
        window->installEventFilter(this);
    }
    if (!savedAtExit) {
        static const bool registered = std::atexit(saveListsAtExit) == 0;
        Q_UNUSED(registered);
    }
    savedAtExit = this;
}

bool ListsAutosave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close)
        stop();
    return QObject::eventFilter(watched, event);
}

void ListsAutosave::saveSoon() {
    noteChange();
}

void ListsAutosave::noteChange() {
    if (!m_watching)
        return;
    if (!m_unsaved)
        m_unsavedSince.start();
    m_unsaved = true;
    if (m_saving)
        return; // saveFinished starts the next one
    // The pause starts again with every change, but never beyond the longest delay.
    const qint64 left = LongestDelayMs - m_unsavedSince.elapsed();
    m_pause.start(int(std::clamp<qint64>(left, 0, PauseMs)));
}

void ListsAutosave::startSave() {
    if (!m_watching || !m_unsaved || m_saving)
        return;
    joinWorker();
    m_unsaved = false;
    m_saving = true;
    // Shared copies: the lists may change on this thread while the worker encodes these.
    m_worker =
        std::thread([this, files = m_state.files.texts(), folders = m_state.folders.texts()] {
            const QString failure = writeLists(m_settings, files, folders);
            QMetaObject::invokeMethod(
                this,
                [this, failure] {
                    if (!failure.isEmpty() && failure != m_lastFailure)
                        qWarning("The lists could not be saved: %s", qPrintable(failure));
                    m_lastFailure = failure;
                    saveFinished();
                },
                Qt::QueuedConnection);
        });
}

void ListsAutosave::saveFinished() {
    joinWorker();
    m_saving = false;
    emit saved();
    if (m_unsaved)
        noteChange();
}

void ListsAutosave::joinWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

void ListsAutosave::stop() {
    m_watching = false;
    m_pause.stop();
    joinWorker();
}

void ListsAutosave::saveNow() {
    joinWorker();
    if (!m_watching || !m_unsaved)
        return;
    m_unsaved = false;
    writeLists(m_settings, m_state.files.texts(), m_state.folders.texts());
}

} // namespace sundrask
