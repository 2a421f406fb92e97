/*
 * The setters store a new value and emit its change signal only when the value differs. Setting
 * the same value again therefore reaches no attached display.
 */
#include "base/MainWindowState.h"

namespace sundrask {

void ProgressState::setValue(int value) {
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void ProgressState::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(text);
}

MainWindowState::MainWindowState(QObject* parent) : QObject(parent) {}

void MainWindowState::setPointer(WindowPointer pointer) {
    if (pointer == m_pointer)
        return;
    m_pointer = pointer;
    emit pointerChanged(pointer);
}

void MainWindowState::setTotalText(const QString& text) {
    if (text == m_totalText)
        return;
    m_totalText = text;
    emit totalTextChanged(text);
}

} // namespace sundrask
