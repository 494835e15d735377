/*
 * Translates Qt key events into the numbers the model works with: a key code, a sum of modifier
 * bits and a typed character. The functions read nothing but the event and keep no state, so they
 * can be called in any order.
 */
#include "binding/keys.h"

#include "ui/controls.h"

#include <QKeyEvent>

namespace binding {

int keyCode(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Backspace: return ui::key::Backspace;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::key::Enter;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return ui::key::Left;
    case Qt::Key_Up: return ui::key::Up;
    case Qt::Key_Right: return ui::key::Right;
    case Qt::Key_Down: return ui::key::Down;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return ui::key::Delete;
    default: break;
    }
    // Qt numbers F1 to F12 consecutively, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    if (k >= 0x20 && k <= 0x7e)
        return ui::keyCodeFor(QChar(char16_t(k)).toUpper().unicode());
    return 0;
}

int shiftState(const QKeyEvent* e) {
    const auto m = e->modifiers();
    // Each modifier has its own bit, so no two combinations share a sum: Shift+Alt gives 1 + 4 =
    // 5.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int charCode(const QKeyEvent* e) {
    // Tested before the keys below, so Ctrl+Backspace gives 0, not the Backspace code.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    if (e->key() == Qt::Key_Backspace)
        return ui::key::Backspace;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return ui::key::Enter;
    const QString t = e->text();
    if (t.size() == 1 && t[0].isPrint())
        return t[0].unicode();
    return 0;
}

bool movesFocus(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
}

} // namespace binding
