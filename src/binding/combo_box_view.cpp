#include "binding/combo_box_view.h"

#include "binding/convert.h"
#include "binding/dispatch.h"
#include "binding/keys.h"
#include "io/code_page.h"
#include "ui/controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace binding {
namespace {

void moveSelection(ui::ComboBox& box, int keyCode) {
    const int i = box.listIndex() + (keyCode == ui::key::Up ? -1 : 1);
    if (i >= 0 && i < box.listCount())
        box.setListIndex(i);
}

} // namespace

ComboBoxView::ComboBoxView(ui::ComboBox& box, QWidget* parent, Dispatch& dispatch)
    : View(box, dispatch), box_(box), widget_(new QComboBox(parent)) {
    widget_->setObjectName(box.name());
    widget_->setEditable(true);
    widget_->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would show a text the model does not hold.
    widget_->setCompleter(nullptr);
    widget_->setAccessibleName(box.name());
    watch(widget_);
    watch(widget_->lineEdit());
    connect(widget_, &QComboBox::activated, this, [this](int i) {
        if (detached())
            return;
        this->dispatch().run([this, i] {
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
        showField();
        break;
    }
    case ui::Prop::ListIndex:
    case ui::Prop::Text: showField(); break;
    default: break;
    }
}

// Only what differs is set, and the caret stays where the user typed.
void ComboBoxView::showField() {
    const QSignalBlocker block(widget_);
    const QSignalBlocker blockEdit(widget_->lineEdit());
    QLineEdit* field = widget_->lineEdit();
    const int caret = field->cursorPosition();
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
    const QString kept = singleLine(text);
    if (kept != text) {
        const QSignalBlocker block(widget_->lineEdit());
        widget_->lineEdit()->setText(kept);
    }
    dispatch().run([&] { box_.userEdit(kept); });
}

bool ComboBoxView::key(const QKeyEvent* e) {
    // Tab and Shift+Tab are the window's: they move the focus whatever the box's handlers
    // discard.
    if (movesFocus(e))
        return false;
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
        if (ch >= 32 && !io::representable(QChar(char16_t(ch))))
            return;
        discarded = box_.keyPress(ch) == 0;
    });
    return discarded;
}

bool ComboBoxView::filter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return key(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        // A wheel over a closed list would change the selection behind the model's back.
        return true;
    default: return false;
    }
}

} // namespace binding
