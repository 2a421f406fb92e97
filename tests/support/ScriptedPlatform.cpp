/*
 * Records each message, dialog request and opened URL in lists a test can inspect. Answers come
 * from queues the test fills beforehand, with a fixed fallback once a queue is empty.
 */
#include "support/ScriptedPlatform.h"

namespace sundrask {

namespace {
template <class T> T takeOr(QQueue<T>& queue, T fallback) {
    return queue.isEmpty() ? fallback : queue.dequeue();
}
} // namespace

MessageAnswer ScriptedPlatform::showMessage(const MessageRequest& request) {
    messages.append(request);
    // An OK-only box consumes no queued answer, so queued answers go only to boxes offering a
    // choice.
    if (request.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return takeOr(messageAnswers, MessageAnswer::Yes);
}

QStringList ScriptedPlatform::chooseFilesToOpen(const FileDialogRequest& request) {
    openDialogs.append(request);
    return takeOr(openAnswers, QStringList{});
}

QString ScriptedPlatform::chooseFileToSave(const FileDialogRequest& request) {
    saveDialogs.append(request);
    return takeOr(saveAnswers, QString{});
}

QString ScriptedPlatform::browseForFolder(const QString& prompt, const QString& initialFolder) {
    folderRequests.append({prompt, initialFolder});
    return takeOr(folderAnswers, QString{});
}

bool ScriptedPlatform::openUrl(const QUrl& url) {
    openedUrls.append(url);
    return !desktopRefusesUrls;
}

bool ScriptedPlatform::clearClipboard() {
    // Clear and set share one failure budget: with 2 left, a clear and then a set both fail
    // without touching the clipboard, and the next call succeeds.
    if (clipboardFailuresLeft > 0) {
        --clipboardFailuresLeft;
        return false;
    }
    ++clipboardClears;
    clipboard.clear();
    return true;
}

bool ScriptedPlatform::setClipboardText(const QString& text) {
    if (clipboardFailuresLeft > 0) {
        --clipboardFailuresLeft;
        return false;
    }
    clipboard = text;
    return true;
}

// Error boxes are told apart only by the title "Application Error"; plainMessageTexts keeps every
// other message's text.
QList<MessageRequest> ScriptedPlatform::errorBoxes() const {
    QList<MessageRequest> boxes;
    for (const MessageRequest& message : messages)
        if (message.title == QLatin1String("Application Error"))
            boxes.append(message);
    return boxes;
}

QStringList ScriptedPlatform::plainMessageTexts() const {
    QStringList texts;
    for (const MessageRequest& message : messages)
        if (message.title != QLatin1String("Application Error"))
            texts.append(message.text);
    return texts;
}

} // namespace sundrask
