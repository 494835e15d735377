#include "binding/binding.h"

#include "app/form1.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "ui/controls.h"
#include "binding/convert.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>

namespace dayloom::qt {
namespace {

// The outer size of the main window beyond its panel area: title bar, menu bar and borders
// (height), and the two borders (width).
constexpr int kFrameHeight = 660;
constexpr int kFrameWidth = 90;

int keyCode(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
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
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    if (k >= 0x20 && k <= 0x7e)
        return ui::keyCodeFor(QChar(char16_t(k)).toUpper().unicode());
    return 0;
}

int shiftState(const QKeyEvent* e) {
    const auto m = e->modifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// The character a key types, or 0 for a key that types none.
int charCode(const QKeyEvent* e) {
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

void setColours(QWidget* w, ui::Rgb back, ui::Rgb fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(back));
    p.setColor(QPalette::WindowText, toQColor(fore));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

Qt::Alignment alignment(ui::Align a) {
    switch (a) {
    case ui::Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case ui::Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case ui::Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QString widgetText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    return {};
}

int cursorPos(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->textCursor().selectionStart();
    return 0;
}

int selectionLength(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return int(e->selectedText().size());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        const QTextCursor c = e->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

void setWidgetSelection(QWidget* w, int start, int length) {
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (length > 0)
            e->setSelection(start, length);
        else
            e->setCursorPosition(start);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = e->textCursor();
        c.setPosition(start);
        if (length > 0)
            c.setPosition(start + length, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
}

void setWidgetText(QWidget* w, const QString& text) {
    const QSignalBlocker block(w);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
}

// The widget's caret and selection into the model, and back; the model counts a line break as
// two characters.
void takeSelection(ui::TextBox& box, QWidget* w) {
    const QString t = widgetText(w);
    const int start = toModelPos(t, cursorPos(w));
    box.userSelect(start, toModelPos(t, cursorPos(w) + selectionLength(w)) - start);
}

void showSelection(const ui::TextBox& box, QWidget* w) {
    const int start = toWidgetPos(box.text(), box.selStart());
    setWidgetSelection(w, start, toWidgetPos(box.text(), box.selStart() + box.selLength()) - start);
}

// The text of a one-line field as the model may hold it: no line break of any kind.
QString singleLine(const QString& widget) {
    QString out = representableOnly(widget);
    out.remove(u'\n');
    out.remove(u'\r');
    out.remove(QChar(0x240A));
    out.remove(QChar(0x240D));
    return out;
}

class MainWindowWidget final : public QMainWindow {
public:
    explicit MainWindowWidget(app::Form1& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        form_.unload();
        event->accept();
    }

private:
    app::Form1& form_;
};

} // namespace

Binding::Binding(app::Form1& form) : form_(form) {
    main_ = new MainWindowWidget(form);
    main_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    main_->setObjectName(form.name());
    main_->setWindowTitle(form.caption());
    panel_ = new QWidget;
    panel_->setObjectName(QStringLiteral("panels"));
    setColours(panel_, form.backColor(), ui::kBlack);
    main_->setCentralWidget(panel_);
    main_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    controls_.insert(main_, &form);
    build(form, panel_);
    applyWindowGeometry(form);
    form.setObserver(this);
}

void Binding::windowLoaded(ui::Window& w) {
    compact_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    compact_->setObjectName(w.name());
    compact_->setWindowTitle(w.caption());
    compact_->setAttribute(Qt::WA_ShowWithoutActivating);
    setColours(compact_, w.backColor(), ui::kBlack);
    compact_->installEventFilter(this);
    controls_.insert(compact_, &w);
    widgets_.insert(&w, compact_);
    build(w, compact_);
    applyWindowGeometry(w);
    w.setObserver(this);
    compactModel_ = &w;
}

void Binding::windowUnloaded(ui::Window& w) {
    if (&w != &form_) {
        forget(w);
        compactModel_ = nullptr;
        return;
    }
    // A message box still waiting (the desktop ended the program meanwhile) closes too.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    main_->hide();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

Binding::~Binding() {
    form_.setObserver(nullptr);
    if (compactModel_)
        compactModel_->setObserver(nullptr);
    if (compact_)
        delete compact_.data();
    delete main_;
}

QWidget* Binding::widget(const ui::Control& control) const {
    return qobject_cast<QWidget*>(widgets_.value(&control).data());
}

QWidget* Binding::windowWidget(ui::Window& window) const {
    if (&window == &form_)
        return main_;
    return widget(window);
}

void Binding::build(ui::Window& window, QWidget* root) {
    for (ui::Control* c : window.controls()) {
        QWidget* parent = root;
        if (c->parent() && c->parent() != &window)
            parent = widget(*c->parent());
        if (auto* item = dynamic_cast<ui::MenuItem*>(c)) {
            if (c->parent() == &window) {
                QMenu* menu = main_->menuBar()->addMenu(item->caption());
                menu->setObjectName(item->name());
                widgets_.insert(c, menu);
            } else if (auto* menu = qobject_cast<QMenu*>(widget(*c->parent()))) {
                QAction* a = menu->addAction(item->caption());
                a->setObjectName(item->name());
                a->setCheckable(item->checkable());
                a->setChecked(item->checked());
                connect(a, &QAction::triggered, this, [this, item, a] {
                    {
                        const QSignalBlocker block(a);
                        a->setChecked(item->checked());
                    }
                    item->click();
                });
                actions_.insert(c, a);
            }
            continue;
        }
        if (auto* timer = dynamic_cast<ui::Timer*>(c)) {
            auto* t = new QTimer(main_);
            t->setObjectName(timer->name());
            t->setInterval(timer->interval());
            connect(t, &QTimer::timeout, this, [timer] { timer->fire(); });
            if (timer->enabled())
                t->start();
            timers_.insert(c, t);
            continue;
        }
        if (dynamic_cast<ui::FileList*>(c))
            continue;
        if (QWidget* w = create(*c, parent)) {
            w->setObjectName(c->name());
            widgets_.insert(c, w);
            controls_.insert(w, c);
            w->installEventFilter(this);
            applyAll(*c);
        }
    }
}

QWidget* Binding::create(ui::Control& control, QWidget* parent) {
    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        auto* w = new QLabel(parent);
        w->setTextFormat(Qt::PlainText);
        w->setMargin(0);
        w->setAlignment(alignment(label->alignment()));
        return w;
    }
    if (auto* box = dynamic_cast<ui::TextBox*>(&control)) {
        if (box->multiLine()) {
            auto* w = new QPlainTextEdit(parent);
            w->setLineWrapMode(QPlainTextEdit::NoWrap);
            w->setTabChangesFocus(true);
            const bool h = box->scrollBars() == ui::ScrollBars::Horizontal ||
                           box->scrollBars() == ui::ScrollBars::Both;
            const bool v = box->scrollBars() == ui::ScrollBars::Vertical ||
                           box->scrollBars() == ui::ScrollBars::Both;
            w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            w->setAccessibleName(control.name());
            connect(w, &QPlainTextEdit::textChanged, this, [this, box] { textEdited(*box); });
            connect(w, &QPlainTextEdit::cursorPositionChanged, this,
                    [box, w] { takeSelection(*box, w); });
            return w;
        }
        auto* w = new QLineEdit(parent);
        w->setAccessibleName(control.name());
        connect(w, &QLineEdit::textEdited, this, [this, box] { textEdited(*box); });
        connect(w, &QLineEdit::cursorPositionChanged, this, [box, w] { takeSelection(*box, w); });
        return w;
    }
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) {
        auto* w = new QComboBox(parent);
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert);
        // Inline completion would show a text the model does not hold.
        w->setCompleter(nullptr);
        w->setAccessibleName(control.name());
        w->addItems(combo->items());
        w->lineEdit()->installEventFilter(this);
        controls_.insert(w->lineEdit(), &control);
        connect(w, &QComboBox::activated, this, [this, combo](int i) {
            try {
                combo->pick(i);
            } catch (const ui::InvalidValue&) {
            }
            apply(*combo, ui::Prop::ListIndex);
        });
        connect(w->lineEdit(), &QLineEdit::textEdited, this, [combo, w](const QString& t) {
            const QString kept = singleLine(t);
            combo->userEdit(kept);
            if (kept != t) {
                const QSignalBlocker block(w->lineEdit());
                w->lineEdit()->setText(kept);
            }
        });
        return w;
    }
    if (dynamic_cast<ui::Frame*>(&control)) {
        auto* w = new QGroupBox(parent);
        setColours(w, ui::kWhite, ui::kBlack);
        return w;
    }
    if (auto* button = dynamic_cast<ui::Button*>(&control)) {
        auto* w = new QPushButton(parent);
        w->setAutoDefault(false);
        connect(w, &QPushButton::clicked, this, [button] { button->click(); });
        return w;
    }
    if (auto* bar = dynamic_cast<ui::ScrollBar*>(&control)) {
        auto* w = new QScrollBar(Qt::Vertical, parent);
        w->setSingleStep(1);
        w->setPageStep(1);
        w->setAccessibleName(control.name());
        connect(w, &QScrollBar::valueChanged, this, [this, bar](int v) {
            try {
                bar->setValue(v);
            } catch (const ui::InvalidValue&) {
            }
            apply(*bar, ui::Prop::Value);
        });
        return w;
    }
    return nullptr;
}

void Binding::applyAll(ui::Control& control) {
    for (const ui::Prop p :
         {ui::Prop::Geometry, ui::Prop::Caption, ui::Prop::Text, ui::Prop::BackColor,
          ui::Prop::ForeColor, ui::Prop::Font, ui::Prop::ListIndex, ui::Prop::Value,
          ui::Prop::Enabled, ui::Prop::Visible})
        apply(control, p);
    if (QWidget* w = widget(control); w && !control.toolTip().isEmpty())
        w->setToolTip(control.toolTip());
}

void Binding::propertyChanged(ui::Control& control, ui::Prop prop) {
    if (auto* window = dynamic_cast<ui::Window*>(&control)) {
        QWidget* w = windowWidget(*window);
        if (!w)
            return;
        if (prop == ui::Prop::Geometry)
            applyWindowGeometry(*window);
        else if (prop == ui::Prop::Visible)
            w->setVisible(window->visible());
        else if (prop == ui::Prop::BackColor)
            setColours(w == main_ ? panel_ : w, window->backColor(), ui::kBlack);
        return;
    }
    apply(control, prop);
}

void Binding::applyWindowGeometry(ui::Window& window) {
    if (&window == &form_) {
        // The window manager adds the title bar and the menu bar adds itself; the panel area
        // takes the rest of the outer height the model sets.
        panel_->setFixedSize(toPixels(window.width() - kFrameWidth),
                             toPixels(std::max(0, window.height() - kFrameHeight)));
        return;
    }
    if (QWidget* w = windowWidget(window))
        w->setGeometry(toPixels(window.left()), toPixels(window.top()), toPixels(window.width()),
                       toPixels(window.height()));
}

void Binding::apply(ui::Control& control, ui::Prop prop) {
    if (auto* item = dynamic_cast<ui::MenuItem*>(&control)) {
        if (QAction* a = actions_.value(&control)) {
            const QSignalBlocker block(a);
            a->setChecked(item->checked());
            a->setText(item->caption());
        }
        return;
    }
    if (auto* timer = dynamic_cast<ui::Timer*>(&control)) {
        if (QTimer* t = timers_.value(&control)) {
            if (!timer->enabled())
                t->stop();
            else if (!t->isActive())
                t->start();
        }
        return;
    }
    QWidget* w = widget(control);
    if (!w)
        return;
    const QSignalBlocker block(w);
    switch (prop) {
    case ui::Prop::Geometry:
        w->setGeometry(toPixels(control.left()), toPixels(control.top()), toPixels(control.width()),
                       toPixels(control.height()));
        return;
    case ui::Prop::Visible: w->setVisible(control.visible()); return;
    case ui::Prop::Enabled: w->setEnabled(control.enabled()); return;
    default: break;
    }
    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        auto* l = static_cast<QLabel*>(w);
        if (prop == ui::Prop::Caption)
            l->setText(label->caption());
        else if (prop == ui::Prop::BackColor || prop == ui::Prop::ForeColor)
            setColours(l, label->backColor(), label->foreColor());
        else if (prop == ui::Prop::Font)
            l->setFont(toQFont(label->font()));
    } else if (auto* box = dynamic_cast<ui::TextBox*>(&control)) {
        if (prop == ui::Prop::Text) {
            const QString shown = toWidgetText(box->text());
            if (widgetText(w) != shown)
                setWidgetText(w, shown);
            showSelection(*box, w);
        } else if (prop == ui::Prop::Selection) {
            showSelection(*box, w);
        }
    } else if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) {
        auto* c = static_cast<QComboBox*>(w);
        if (prop == ui::Prop::ListIndex || prop == ui::Prop::Text) {
            // Only what differs is set, and the caret stays where the user typed.
            const QSignalBlocker blockEdit(c->lineEdit());
            const int caret = c->lineEdit()->cursorPosition();
            if (c->currentIndex() != combo->listIndex())
                c->setCurrentIndex(combo->listIndex());
            if (c->lineEdit()->text() != combo->text()) {
                c->lineEdit()->setText(combo->text());
                c->lineEdit()->setCursorPosition(std::min(caret, int(combo->text().size())));
            }
        }
    } else if (auto* frame = dynamic_cast<ui::Frame*>(&control)) {
        if (prop == ui::Prop::Caption)
            static_cast<QGroupBox*>(w)->setTitle(frame->caption());
    } else if (auto* button = dynamic_cast<ui::Button*>(&control)) {
        if (prop == ui::Prop::Caption)
            static_cast<QPushButton*>(w)->setText(button->caption());
    } else if (auto* bar = dynamic_cast<ui::ScrollBar*>(&control)) {
        if (prop == ui::Prop::Value) {
            auto* s = static_cast<QScrollBar*>(w);
            s->setRange(bar->min(), bar->max());
            s->setValue(bar->value());
        }
    }
}

void Binding::textEdited(ui::Control& control) {
    auto* box = dynamic_cast<ui::TextBox*>(&control);
    QWidget* w = widget(control);
    if (!box || !w)
        return;
    const QString raw = widgetText(w);
    const QString kept = box->multiLine() ? representableOnly(raw) : singleLine(raw);
    int pos = cursorPos(w);
    if (kept != raw) {
        // A paste of characters the files cannot hold, or of line breaks into a one-line box
        // (they would split a line of the settings file): they never enter the box.
        pos = std::max(0, pos - int(raw.size() - kept.size()));
        setWidgetText(w, kept);
        setWidgetSelection(w, pos, 0);
    }
    if (!box->userEdit(toModelText(kept), toModelPos(kept, pos)))
        apply(*box, ui::Prop::Text);
}

void Binding::forget(ui::Window& window) {
    for (ui::Control* c : window.controls()) {
        if (QWidget* w = widget(*c))
            controls_.remove(w);
        widgets_.remove(c);
    }
    widgets_.remove(&window);
    if (compact_) {
        controls_.remove(compact_);
        compact_->hide();
        compact_->deleteLater();
        compact_ = nullptr;
    }
}

bool Binding::keyEvent(ui::Control& control, QObject* watched, QKeyEvent* e) {
    QPointer<QObject> guard(watched);
    const int code = keyCode(e);
    const int shift = shiftState(e);
    const int ch = charCode(e);
    if (auto* box = dynamic_cast<ui::TextBox*>(&control)) {
        takeSelection(*box, widget(control));
        const int k = code ? box->keyDown(code, shift) : 0;
        if (!guard)
            return true;
        if (ch == 0)
            return code != 0 && k == 0;
        if (ch >= 32 && !io::representable(QChar(char16_t(ch))))
            return true;
        const int c = box->keyPress(ch);
        if (!guard)
            return true;
        return c == 0;
    }
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) {
        const int k = code ? combo->keyDown(code, shift) : 0;
        if (!guard)
            return true;
        if (ch == 0) {
            if (code != 0 && k == 0)
                return true;
            if (k == ui::key::Up || k == ui::key::Down) {
                // The closed box moves its selection itself, through the model, so Click runs.
                const int i = combo->listIndex() + (k == ui::key::Up ? -1 : 1);
                if (i >= 0 && i < combo->listCount())
                    combo->setListIndex(i);
                return true;
            }
            return false;
        }
        if (ch >= 32 && !io::representable(QChar(char16_t(ch))))
            return true;
        return combo->keyPress(ch) == 0;
    }
    return false;
}

bool Binding::eventFilter(QObject* watched, QEvent* event) {
    ui::Control* control = controls_.value(watched);
    if (!control)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return keyEvent(*control, watched, static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        // A wheel over a closed list would change the selection behind the model's back.
        return dynamic_cast<ui::ComboBox*>(control) != nullptr;
    case QEvent::FocusIn:
        if (auto* box = dynamic_cast<ui::TextBox*>(control)) {
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                // The press that gave the focus places the caret after this event: the
                // handler's selection must come after it.
                QPointer<QObject> guard(watched);
                QTimer::singleShot(0, this, [this, box, guard] {
                    if (guard && controls_.value(guard.data()) == box)
                        box->gotFocus();
                });
            } else {
                box->gotFocus();
            }
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            break;
        if (auto* label = dynamic_cast<ui::Label*>(control)) {
            label->click();
            return true;
        }
        if (auto* window = dynamic_cast<ui::Window*>(control); window && window != &form_) {
            window->click();
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dayloom::qt
