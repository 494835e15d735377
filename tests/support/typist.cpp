/*
 * Plays keystrokes into the model boxes: a key or character first passes through the box's
 * handlers, and what they leave of it decides the caret move or the edit. Text, caret and
 * selection are read after the handlers have run, so changes made by them count. In a text box a
 * CR LF pair is stepped over and deleted as one.
 */
#include "typist.h"

namespace typist {

void pressKey(ui::TextBox& box, int keyCode) {
    const int k = box.keyDown(keyCode);
    const QString& t = box.text();
    const int len = int(t.size());
    const int at = box.selStart();
    const auto crlfAt = [&t](int i) {
        return i >= 0 && i + 1 < int(t.size()) && t[i] == u'\r' && t[i + 1] == u'\n';
    };
    // With the caret at 4 in "ab\r\n" the pair starts at 2, so Left lands on 2, not between CR and
    // LF.
    if (k == ui::key::Left && at > 0)
        box.userSelect(at - (crlfAt(at - 2) ? 2 : 1), 0);
    else if (k == ui::key::Right && at < len)
        box.userSelect(at + (crlfAt(at) ? 2 : 1), 0);
    else if (k == ui::key::Delete) {
        // A selection goes before the character at the caret; with neither, n is 0 and no edit is
        // raised.
        const int n = box.selLength() > 0 ? box.selLength() : (crlfAt(at) ? 2 : (at < len ? 1 : 0));
        if (n > 0)
            box.userEdit(QString(t).remove(at, n), at);
    }
}

void type(ui::TextBox& box, int charCode) {
    box.keyDown(ui::keyCodeFor(charCode));
    const int c = box.keyPress(charCode);
    if (c == 0)
        return;
    // Told as the editor tells its edits: what changed, where.
    const QString& t = box.text();
    int p = box.selStart();
    if (c == ui::key::Backspace) {
        if (box.selLength() > 0) {
            box.userReplace(p, box.selLength(), QString(), p);
        } else if (p > 0) {
            const int n = (p >= 2 && t[p - 2] == u'\r' && t[p - 1] == u'\n') ? 2 : 1;
            box.userReplace(p - n, n, QString(), p - n);
        }
        return;
    }
    // Enter in a single-line box inserts nothing, but the replace below still removes a selection.
    const QString ins = c == ui::key::Enter ? (box.multiLine() ? QStringLiteral("\r\n") : QString())
                                            : QString(QChar(char16_t(c)));
    box.userReplace(p, box.selLength(), ins, p + int(ins.size()));
}

void typeText(ui::TextBox& box, const QString& text) {
    for (const QChar c : text)
        type(box, c.unicode());
}

void pressKey(ui::ComboBox& box, int keyCode) {
    const int k = box.keyDown(keyCode);
    // Down from -1 picks item 0 of a filled list; at either end the index is not set again.
    if (k == ui::key::Up && box.listIndex() > 0)
        box.setListIndex(box.listIndex() - 1);
    else if (k == ui::key::Down && box.listIndex() < box.listCount() - 1)
        box.setListIndex(box.listIndex() + 1);
}

void type(ui::ComboBox& box, int charCode) {
    box.keyDown(ui::keyCodeFor(charCode));
    const int c = box.keyPress(charCode);
    if (c == 0)
        return;
    // Edits happen at the end of the text only, and Enter changes nothing.
    if (c == ui::key::Backspace)
        box.userEdit(box.text().left(box.text().size() - 1));
    else if (c != ui::key::Enter)
        box.userEdit(box.text() + QChar(char16_t(c)));
}

} // namespace typist
