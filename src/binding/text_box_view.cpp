#include "binding/text_box_view.h"

#include "binding/convert.h"
#include "binding/dispatch.h"
#include "binding/keys.h"
#include "io/code_page.h"
#include "ui/controls.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace binding {

TextBoxView::TextBoxView(ui::TextBox& box, QWidget* parent, Dispatch& dispatch)
    : View(box, dispatch), box_(box) {
    if (box.multiLine()) {
        plain_ = new QPlainTextEdit(parent);
        plain_->setLineWrapMode(QPlainTextEdit::NoWrap);
        plain_->setTabChangesFocus(true);
        // The document tells what each edit changed, so a key costs what it changed, whatever
        // the length of the note.
        connect(plain_->document(), &QTextDocument::contentsChange, this,
                [this](int pos, int removed, int added) { changed(pos, removed, added); });
        connect(plain_, &QPlainTextEdit::cursorPositionChanged, this, [this] { takeSelection(); });
        widget_ = plain_;
    } else {
        line_ = new QLineEdit(parent);
        connect(line_, &QLineEdit::textEdited, this, [this] { edited(); });
        connect(line_, &QLineEdit::cursorPositionChanged, this, [this] { takeSelection(); });
        widget_ = line_;
    }
    widget_->setObjectName(box.name());
    watch(widget_);
    if (!box.contextCaption.isEmpty()) {
        // The widget's own menu (undo, cut, copy, paste, ...) ends with the box's item.
        widget_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (detached())
                return;
            QMenu* menu =
                plain_ ? plain_->createStandardContextMenu(at) : line_->createStandardContextMenu();
            menu->addSeparator();
            QAction* item = menu->addAction(box_.contextCaption);
            item->setObjectName(box_.name() + QStringLiteral("Context"));
            item->setShortcut(QKeySequence(box_.contextShortcut));
            item->setShortcutContext(Qt::WidgetShortcut);
            connect(item, &QAction::triggered, this, [this] {
                if (!detached())
                    this->dispatch().run([this] { box_.contextItem(); });
            });
            // A scroll area's request names a place of its viewport.
            QWidget* from = plain_ ? plain_->viewport() : widget_.data();
            menu->exec(from->mapToGlobal(at));
            delete menu;
        });
    }
}

void TextBoxView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    switch (prop) {
    case ui::Prop::Text:
    case ui::Prop::Selection:
        if (dispatch().busy()) {
            textDue_ = true;
            dispatch().later(*this);
        } else if (prop == ui::Prop::Text) {
            showText();
        } else {
            showSelection();
        }
        break;
    case ui::Prop::Shape:
        if (plain_) {
            const ui::ScrollBars s = box_.scrollBars();
            const bool h = s == ui::ScrollBars::Horizontal || s == ui::ScrollBars::Both;
            const bool v = s == ui::ScrollBars::Vertical || s == ui::ScrollBars::Both;
            plain_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
            plain_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        break;
    default: break;
    }
}

void TextBoxView::showHeldBack() {
    if (!textDue_)
        return;
    textDue_ = false;
    showText();
}

QString TextBoxView::widgetText() const {
    if (!plain_)
        return line_->text();
    // The editor's plain text turns every no-break space into a blank: its raw text keeps them,
    // with its own marks for the line breaks, which become the plain text's.
    QString text = plain_->document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xfdd0) ||
            c == QChar(0xfdd1))
            c = u'\n';
    return text;
}

int TextBoxView::caret() const {
    if (plain_)
        return plain_->textCursor().selectionStart();
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TextBoxView::selectionLength() const {
    if (plain_) {
        const QTextCursor c = plain_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return int(line_->selectedText().size());
}

void TextBoxView::setWidgetText(const QString& text) {
    const QSignalBlocker block(widget_);
    if (plain_) {
        const Applying applying(applying_);
        plain_->setPlainText(text);
        shownLength_ = plain_->document()->characterCount() - 1;
    } else {
        line_->setText(text);
    }
}

int TextBoxView::modelPos(int widgetPos) const {
    if (!plain_)
        return widgetPos;
    // Each block before the position ends in a line break, which the model counts twice.
    return widgetPos + plain_->document()->findBlock(widgetPos).blockNumber();
}

int TextBoxView::widgetPos(int modelPos) const {
    if (!plain_)
        return modelPos;
    // The last block starting at or before the model's position, found by halves.
    const QTextDocument* doc = plain_->document();
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= modelPos)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    // A position between the CR and the LF of a break stands for the break's start.
    const int inBlock = std::clamp(modelPos - block.position() - low, 0, block.length() - 1);
    return block.position() + inBlock;
}

QString TextBoxView::widgetText(int from, int count) const {
    QTextCursor c(plain_->document());
    c.setPosition(from);
    c.setPosition(from + count, QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == QChar(0xfdd0) ||
            ch == QChar(0xfdd1))
            ch = u'\n';
    return text;
}

void TextBoxView::replaceWidgetText(int from, int count, const QString& text) {
    const QSignalBlocker block(widget_);
    const Applying applying(applying_);
    QTextCursor c(plain_->document());
    c.setPosition(from);
    c.setPosition(from + count, QTextCursor::KeepAnchor);
    c.insertText(text);
    shownLength_ = plain_->document()->characterCount() - 1;
}

void TextBoxView::setWidgetSelection(int start, int length) {
    const QSignalBlocker block(widget_);
    if (plain_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(start);
        if (length > 0)
            c.setPosition(start + length, QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
    } else if (length > 0) {
        line_->setSelection(start, length);
    } else {
        line_->setCursorPosition(start);
    }
}

void TextBoxView::showText() {
    const QString shown = toWidgetText(box_.text());
    if (widgetText() != shown)
        setWidgetText(shown);
    showSelection();
}

// The model counts a line break as two characters, the widget as one.
void TextBoxView::showSelection() {
    const int start = widgetPos(box_.selStart());
    setWidgetSelection(start, widgetPos(box_.selStart() + box_.selLength()) - start);
}

void TextBoxView::takeSelection() {
    if (detached())
        return;
    const int start = modelPos(caret());
    box_.userSelect(start, modelPos(caret() + selectionLength()) - start);
}

void TextBoxView::changed(int pos, int removed, int added) {
    if (applying_ || detached())
        return;
    // The document may count more than changed (the last block's end, a format spread over the
    // rest): the change is bounded by the lengths before and after.
    const int length = plain_->document()->characterCount() - 1;
    added = std::min(added, length - pos);
    removed = added - (length - shownLength_);
    if (pos < 0 || added < 0 || removed < 0 || pos + removed > shownLength_) {
        shownLength_ = length;
        edited();
        return;
    }
    shownLength_ = length;
    const QString inserted = widgetText(pos, added);
    QString kept = representableOnly(inserted);
    if (kept != inserted) {
        // A paste of characters the files cannot hold: they never enter the box.
        replaceWidgetText(pos, added, kept);
        setWidgetSelection(pos + int(kept.size()), 0);
        dispatch().refuseCharacter(box_, widget_);
    }
    const QString& model = box_.text();
    const int start = modelPos(pos);
    const int span = modelSpan(model, start, removed);
    const QString before = toWidgetText(model.sliced(start, span));
    dispatch().run([&] {
        const ui::TextBox::Edit edit =
            box_.userReplace(start, span, toModelText(kept), modelPos(caret()));
        if (edit == ui::TextBox::Edit::Taken || detached())
            return;
        // The box kept its text: the widget shows it again, changed back where it changed.
        replaceWidgetText(pos, int(kept.size()), before);
        setWidgetSelection(pos + int(before.size()), 0);
        if (edit == ui::TextBox::Edit::TooLarge)
            dispatch().refuseTooLarge(box_, widget_);
    });
}

void TextBoxView::edited() {
    if (detached())
        return;
    const QString raw = widgetText();
    const QString representable = representableOnly(raw);
    const QString kept = box_.multiLine() ? representable : singleLine(raw);
    int pos = caret();
    if (kept != raw) {
        // A paste of characters the files cannot hold, or of line breaks into a one-line box:
        // they never enter the box.
        pos = std::max(0, pos - int(raw.size() - kept.size()));
        setWidgetText(kept);
        setWidgetSelection(pos, 0);
        if (representable != raw)
            dispatch().refuseCharacter(box_, widget_);
    }
    dispatch().run([&] {
        if (!box_.userEdit(toModelText(kept), toModelPos(kept, pos)) && !detached())
            showText();
    });
}

bool TextBoxView::key(const QKeyEvent* e) {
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
        takeSelection();
        const int k = code ? box_.keyDown(code, shift) : 0;
        if (detached())
            return;
        if (ch == 0) {
            discarded = code != 0 && k == 0;
            return;
        }
        if (ch >= 32 && !io::representable(QChar(char16_t(ch)))) {
            dispatch().refuseCharacter(box_, widget_);
            return;
        }
        discarded = box_.keyPress(ch) == 0;
    });
    return discarded;
}

bool TextBoxView::filter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return key(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            // The press that gave the focus places the caret after this event: the handler's
            // selection must come after it.
            QTimer::singleShot(0, this, [this] {
                if (!detached())
                    dispatch().run([this] { box_.gotFocus(); });
            });
        } else {
            dispatch().run([this] { box_.gotFocus(); });
        }
        return false;
    default: return false;
    }
}

} // namespace binding
