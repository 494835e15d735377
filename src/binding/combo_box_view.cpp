/*
 * Keeps an editable combo box on the screen in step with a model box that has the last word on its
 * text and selection. Keys pass through filter() to key(), which asks the model's key handlers
 * before the widget sees them; the text change that follows reaches edited(). Changes that come
 * without such a key go on to editedOtherwise(), which replays them as keystrokes. typing_ tells
 * the two apart. In the other direction apply() and showField() write the model's state to the
 * widget.
 */
#include "binding/combo_box_view.h"

#include "binding/combo_box_accessible.h"
#include "binding/convert.h"
#include "binding/dispatch.h"
#include "binding/keys.h"
#include "io/code_page.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace binding {
namespace {

// At the ends nothing moves: with 3 items and index 2, Down gives 3, which is out of range. From
// -1, Down selects item 0.
void moveSelection(ui::ComboBox& box, int keyCode) {
    const int i = box.listIndex() + (keyCode == ui::key::Up ? -1 : 1);
    if (i >= 0 && i < box.listCount())
        box.setListIndex(i);
}

// The keys that open the list: F4, and Alt with an arrow, which never acts as the arrow.
bool opensList(const QKeyEvent* e) {
    const auto m = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_F4)
        return m == Qt::NoModifier;
    return (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && m == Qt::AltModifier;
}

} // namespace

// The handler's answer decides, not the key pressed: Up turned into Down moves down, and 0 moves
// nothing.
void arrowKey(ui::ComboBox& box, int keyCode) {
    const int k = box.keyDown(keyCode, 0);
    if (k == ui::key::Up || k == ui::key::Down)
        moveSelection(box, k);
}

ComboBoxView::ComboBoxView(ui::ComboBox& box, QWidget* parent, Dispatch& dispatch)
    : View(box, dispatch), box_(box), widget_(new QComboBox(parent)) {
    widget_->setObjectName(box.name());
    widget_->setEditable(true);
    // Enter would otherwise add the typed text to the widget's list, which mirrors the model's
    // items.
    widget_->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would show a text the model does not hold.
    widget_->setCompleter(nullptr);
    readItsNameAndValue(widget_);
    watch(widget_);
    watch(widget_->lineEdit());
    connect(widget_, &QComboBox::activated, this, [this](int i) {
        if (detached())
            return;
        this->dispatch().run([this, i] {
            // The widget already shows the choice here. When pick() throws InvalidValue,
            // showField() below puts the model's selection and text back.
            try {
                box_.pick(i);
            } catch (const ui::InvalidValue&) {
            }
            if (!detached())
                showField();
        });
    });
    connect(widget_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { edited(t); });
}

QWidget* ComboBoxView::widget() const {
    return widget_;
}

void ComboBoxView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    switch (prop) {
    case ui::Prop::Items: {
        const QSignalBlocker block(widget_);
        const QSignalBlocker blockEdit(widget_->lineEdit());
        widget_->clear();
        widget_->addItems(box_.items());
        // Filling an empty QComboBox selects its first item, so the model's index and text are
        // restored after it.
        showField();
        break;
    }
    case ui::Prop::ListIndex:
    case ui::Prop::Text: showField(); break;
    default: break;
    }
}

void ComboBoxView::showName(const QString& name) {
    View::showName(name);
    if (!widget_)
        return;
    if (!nameLabel_) {
        nameLabel_ = new QLabel(widget_->parentWidget());
        nameLabel_->setObjectName(box_.name() + QStringLiteral("Name"));
        nameLabel_->hide();
        nameLabel_->setBuddy(widget_);
    }
    nameLabel_->setText(name);
}

// Only what differs is set, and the caret stays where the user typed.
void ComboBoxView::showField() {
    const QSignalBlocker block(widget_);
    const QSignalBlocker blockEdit(widget_->lineEdit());
    QLineEdit* field = widget_->lineEdit();
    const int caret = field->cursorPosition();
    // The index goes first, because setCurrentIndex() also overwrites the text of an editable box;
    // the comparison below then corrects it.
    if (widget_->currentIndex() != box_.listIndex())
        widget_->setCurrentIndex(box_.listIndex());
    if (field->text() != box_.text()) {
        field->setText(box_.text());
        field->setCursorPosition(std::min(caret, int(box_.text().size())));
    }
}

void ComboBoxView::edited(const QString& text) {
    if (detached())
        return;
    // When typing_ is set, key() has already put this change before the handlers, so it must not
    // be replayed.
    if (!typing_) {
        editedOtherwise(text);
        return;
    }
    const QString kept = singleLine(text);
    if (kept != text) {
        const QSignalBlocker block(widget_->lineEdit());
        widget_->lineEdit()->setText(kept);
        if (representableOnly(text) != text)
            dispatch().refuseCharacter(box_, widget_);
    }
    dispatch().run([&] { box_.userEdit(kept); });
}

void ComboBoxView::editedOtherwise(const QString& text) {
    const QString before = box_.text();
    const QString after = singleLine(text);
    if (representableOnly(text) != text)
        dispatch().refuseCharacter(box_, widget_);
    // What the edit removed and what it inserted, between the text both keep at each end.
    qsizetype head = 0;
    // "March" changed to "Match" keeps "Ma" and "ch": head is 2, tail is 2, one character is
    // removed and "t" is inserted.
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Bounded by what head left over, so that no character counts twice: "aa" becoming "aaa" has
    // head 2 and tail 0, and inserts one "a".
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype removed = before.size() - head - tail;
    const QString inserted = after.mid(head, after.size() - head - tail);
    dispatch().run([&] {
        // A deletion is the Delete key's; each character inserted is typed.
        bool accepted = true;
        QString kept;
        if (inserted.isEmpty()) {
            // A handler that answers 0 refuses the deletion, and showField() below brings the
            // removed text back.
            accepted = removed == 0 || box_.keyDown(ui::key::Delete, 0) != 0;
        } else {
            for (const QChar c : inserted) {
                box_.keyDown(ui::keyCodeFor(c.unicode()), 0);
                if (detached())
                    return;
                const int k = box_.keyPress(c.unicode());
                if (detached())
                    return;
                // The character the handler returns is the one kept, so it may replace the one
                // inserted; 0 and other codes below 32 drop out.
                if (k >= 32 && io::representable(QChar(char16_t(k))))
                    kept += QChar(char16_t(k));
            }
            accepted = !kept.isEmpty();
        }
        if (detached())
            return;
        if (accepted) {
            const QString result = before.left(head) + kept + before.mid(before.size() - tail);
            if (result != before)
                box_.userEdit(result);
        }
        if (!detached())
            showField();
    });
}

bool ComboBoxView::key(const QKeyEvent* e) {
    // Tab and Shift+Tab are the window's: they move the focus whatever the box's handlers
    // discard.
    if (movesFocus(e))
        return false;
    if (opensList(e)) {
        widget_->showPopup();
        return true;
    }
    const int code = keyCode(e);
    const int shift = shiftState(e);
    const int ch = charCode(e);
    // A key whose handler failed goes no further.
    bool discarded = true;
    dispatch().run([&] {
        const int k = code ? box_.keyDown(code, shift) : 0;
        if (detached())
            return;
        if (ch == 0) {
            // A key with neither code nor character passes on to the widget; a coded one stops
            // here when the handler answers 0.
            if (code != 0 && k == 0)
                return;
            if (k == ui::key::Up || k == ui::key::Down) {
                // The closed box moves its selection itself, through the model, so Click runs.
                moveSelection(box_, k);
                return;
            }
            discarded = false;
            return;
        }
        if (ch >= 32 && !io::representable(QChar(char16_t(ch)))) {
            dispatch().refuseCharacter(box_, widget_);
            return;
        }
        discarded = box_.keyPress(ch) == 0;
    });
    // The key now goes on to the widget, and the textEdited it causes is taken as typed.
    if (!discarded)
        typing_ = true;
    return discarded;
}

bool ComboBoxView::filter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return key(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: typing_ = false; return false;
    case QEvent::Wheel:
        // A wheel over a closed list would change the selection behind the model's back.
        return true;
    // These can lead to a paste, a drop or another change without a key, which must find typing_
    // false to be replayed through the handlers.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::FocusOut: typing_ = false; return false;
    default: return false;
    }
}

} // namespace binding
