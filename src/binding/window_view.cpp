#include "binding/window_view.h"

#include "binding/convert.h"
#include "binding/dispatch.h"
#include "ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace binding {
namespace {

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
    }
    top_->setObjectName(window.name());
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
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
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

void WindowView::apply(ui::Prop prop) {
    if (!top_)
        return;
    switch (prop) {
    case ui::Prop::Border: applyFlags(); break;
    case ui::Prop::Caption: top_->setWindowTitle(window_.caption()); break;
    case ui::Prop::BackColor: setColours(panel_, window_.backColor(), ui::kBlack); break;
    case ui::Prop::Visible: top_->setVisible(window_.visible()); break;
    case ui::Prop::Geometry:
        if (main_)
            panel_->setFixedSize(toPixels(window_.width() - kFrameWidth),
                                 toPixels(std::max(0, window_.height() - kFrameHeight)));
        else
            top_->setGeometry(toPixels(window_.left()), toPixels(window_.top()),
                              toPixels(window_.width()), toPixels(window_.height()));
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
    default: return false;
    }
}

} // namespace binding
