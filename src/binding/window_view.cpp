#include "binding/window_view.h"

#include "binding/convert.h"
#include "binding/dispatch.h"
#include "binding/window_accessible.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace binding {
namespace {

const QString kWayBack = QStringLiteral("Esc or a click returns");
constexpr int kWayBackMs = 3000;

bool hasMenus(const ui::Window& window) {
    return std::any_of(window.controls().begin(), window.controls().end(), [&](ui::Control* c) {
        return c->kind() == ui::Kind::MenuItem && c->parent() == &window;
    });
}

} // namespace

WindowView::WindowView(ui::Window& window, Dispatch& dispatch)
    : View(window, dispatch), window_(window) {
    if (hasMenus(window)) {
        main_ = new QMainWindow;
        panel_ = new QWidget;
        panel_->setObjectName(QStringLiteral("panels"));
        main_->setCentralWidget(panel_);
        main_->layout()->setSizeConstraint(QLayout::SetFixedSize);
        top_ = main_;
    } else {
        top_ = new QWidget;
        panel_ = top_;
        offerPress(top_, [this] {
            if (!detached())
                this->dispatch().run([this] { window_.click(); });
        });
    }
    top_->setObjectName(window.name());
    useFormLook(panel_);
    watch(top_);
}

WindowView::~WindowView() {
    delete top_.data();
}

QMainWindow* WindowView::mainWindow() const {
    return main_;
}

QWidget* WindowView::menuContainer() const {
    return main_ ? main_->menuBar() : nullptr;
}

void WindowView::applyFlags() {
    Qt::WindowFlags flags = window_.inTaskbar() ? Qt::Window : Qt::Tool;
    if (window_.border() == ui::Border::None)
        flags |= Qt::FramelessWindowHint;
    else
        // A fixed border: Windows draws no sizing frame (Qt's sizes alone fix it elsewhere, but
        // a sizing frame there lets the user drag the window larger than what it paints).
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint;
    // Kept above the others by the services, apart from the border.
    flags |= top_->windowFlags() & Qt::WindowStaysOnTopHint;
    top_->setAttribute(Qt::WA_ShowWithoutActivating, !window_.inTaskbar());
    if (flags == top_->windowFlags())
        return;
    const bool shown = top_->isVisible();
    top_->setWindowFlags(flags);
    if (shown)
        top_->show();
}

QRect WindowView::onItsScreen(QRect r) const {
    // A strip as wide as a line longer than the screen stands on the screen; its line is cut
    // to fit (the label's view).
    if (const QScreen* screen = top_->screen()) {
        const QRect g = screen->geometry();
        const int left = std::max(r.left(), g.left());
        const int right = std::min(r.right(), g.right());
        if (left <= right) {
            r.setLeft(left);
            r.setRight(right);
        }
    }
    return r;
}

void WindowView::setNamesake(const ui::Window& main) {
    namesake_ = &main;
    apply(ui::Prop::Caption);
}

QString WindowView::title() const {
    return window_.border() == ui::Border::None && namesake_ ? namesake_->caption()
                                                             : window_.caption();
}

void WindowView::applyVisible() {
    if (!window_.visible()) {
        top_->setVisible(false);
        return;
    }
    // A window the user reaches from another of the program's (a button of the main window, a
    // click on the strip) takes the keyboard with it; one that shows by itself (a start at
    // logon, even under a box the start asks) leaves it where it is.
    const bool entered = QApplication::activeWindow() && !QApplication::activeModalWidget();
    bool takesKeys = entered;
    if (!main_) {
        const QScreen* screen = top_->screen();
        takesKeys = takesKeys || (screen && top_->width() >= screen->geometry().width() &&
                                  top_->height() >= screen->geometry().height());
        top_->setAttribute(Qt::WA_ShowWithoutActivating, !window_.inTaskbar() && !takesKeys);
    }
    top_->setVisible(true);
    if (takesKeys) {
        top_->raise();
        top_->activateWindow();
    }
    if (!main_ && takesKeys && !window_.inTaskbar())
        showWayBack();
}

void WindowView::showWayBack() {
    const QScreen* screen = top_->screen();
    if (!screen || top_->width() < screen->geometry().width() ||
        top_->height() < screen->geometry().height())
        return;
    // Nothing on a window over the whole screen tells how to leave it: a line does, in the
    // window's own colours, for a few seconds. It is the binding's, no control of the window.
    ui::Rgb fore = ui::kBlack;
    for (const ui::Control* c : window_.controls())
        if (c->kind() == ui::Kind::Label) {
            fore = static_cast<const ui::Label*>(c)->foreColor();
            break;
        }
    delete wayBack_.data();
    auto* hint = new QLabel(kWayBack, top_);
    hint->setObjectName(QStringLiteral("wayBack"));
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    setColours(hint, window_.backColor(), fore);
    hint->adjustSize();
    hint->move((top_->width() - hint->width()) / 2, top_->height() - 3 * hint->height());
    hint->show();
    wayBack_ = hint;
    QTimer::singleShot(kWayBackMs, hint, &QObject::deleteLater);
}

void WindowView::apply(ui::Prop prop) {
    if (!top_)
        return;
    switch (prop) {
    case ui::Prop::Border: applyFlags(); break;
    case ui::Prop::Caption: top_->setWindowTitle(title()); break;
    case ui::Prop::BackColor: setColours(panel_, window_.backColor(), ui::kBlack); break;
    case ui::Prop::Visible: applyVisible(); break;
    case ui::Prop::Geometry:
        if (main_)
            panel_->setFixedSize(toPixels(window_.width() - kFrameWidth),
                                 toPixels(std::max(0, window_.height() - kFrameHeight)));
        else
            top_->setGeometry(
                onItsScreen(QRect(toPixels(window_.left()), toPixels(window_.top()),
                                  toPixels(window_.width()), toPixels(window_.height()))));
        break;
    default: break;
    }
}

void WindowView::detach() {
    View::detach();
    if (top_) {
        top_->hide();
        top_->deleteLater();
    }
}

bool WindowView::filter(QObject* watched, QEvent* event) {
    if (watched != top_)
        return false;
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A message box opens over the window: it shows what the running handler has done.
        dispatch().flush();
        return false;
    case QEvent::Close:
        // Every way of closing the window with menus is its unload; the others only hide.
        if (main_) {
            // The user may call the close off (text that is not saved).
            bool closing = true;
            dispatch().run([this, &closing] {
                closing = window_.isUnloaded() || window_.mayUnload();
                if (closing)
                    window_.unload();
            });
            if (!closing) {
                event->ignore();
                return true;
            }
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (main_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        dispatch().run([this] { window_.click(); });
        return true;
    case QEvent::KeyPress:
        switch (main_ ? 0 : static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: dispatch().run([this] { window_.click(); }); return true;
        default: return false;
        }
    default: return false;
    }
}

} // namespace binding
