/*
 * Drives one system tray icon for the form. The constructor plugs three callbacks into the form's
 * tray channel, through which the form asks for a tray, shows a face or hides it; balloons reach
 * the same icon through balloonIcon. Both ways go through icon(), which makes the icon and its
 * menu on first need. Clicks and menu picks travel back through step, which runs the matching
 * callback and may then raise the main window.
 */
#include "platform/tray.h"

#include "app/form1.h"
#include "app/program_name.h"
#include "platform/qt_services.h"

#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace platform {
namespace {

// The desktop's tray comes and goes with its panel: asked again after this time.
constexpr int kLookMilliseconds = 5000;

// A menu item's caption as the tray's menu draws it: without access keys, an ampersand kept.
QString plain(const QString& caption) {
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

Tray::Tray(app::Form1& form) : form_(form) {
    form_.trayChannel.available = [this] { return available(); };
    form_.trayChannel.show = [this](const app::TrayFace& face) { showFace(face); };
    form_.trayChannel.hide = [this] { hide(); };
}

Tray::~Tray() {
    // The three callbacks capture this object, so they are taken out of the channel before it
    // goes. The icon is deleted here, ahead of menu_, because it only borrows that menu.
    form_.trayChannel.available = nullptr;
    form_.trayChannel.show = nullptr;
    form_.trayChannel.hide = nullptr;
    delete icon_;
}

bool Tray::available() {
    // The deadline starts out expired, so the first call asks the desktop; calls within the next
    // five seconds get the remembered answer.
    if (nextLook_.hasExpired()) {
        available_ = QSystemTrayIcon::isSystemTrayAvailable();
        nextLook_.setRemainingTime(kLookMilliseconds);
    }
    return available_;
}

QIcon Tray::faceIcon(const QString& count) {
    if (count.isEmpty())
        return QApplication::windowIcon();
    constexpr int side = 64;
    QPixmap picture(side, side);
    // A new pixmap's pixels are undefined: cleared first, the corners outside the rounded square
    // stay see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(QRectF(0, 0, side, side), 10, 10);
    QFont font = painter.font();
    font.setBold(true);
    // Longer counts get smaller digits to fit the 64-pixel square: "45" is drawn at 44 pixels,
    // "120" at 32 and "1:30" at 24.
    font.setPixelSize(count.size() <= 2 ? 44 : count.size() == 3 ? 32 : 24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, count);
    // The painter has to let go of the pixmap before the icon takes it.
    painter.end();
    return QIcon(picture);
}

QSystemTrayIcon* Tray::icon() {
    if (icon_)
        return icon_;
    icon_ = new QSystemTrayIcon(QApplication::windowIcon());
    icon_->setToolTip(app::kProgramName);
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("trayMenu"));
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] { fillMenu(); });
    // Filled once by hand, so the icon is given a menu that already has its entries; each opening
    // fills it again.
    fillMenu();
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            step(form_.trayChannel.showMain, true);
    });
    return icon_;
}

QSystemTrayIcon* Tray::balloonIcon() {
    if (!available())
        return nullptr;
    // Stays set from here on: hide() then leaves the icon standing with the program's picture,
    // since balloons need a visible icon.
    balloons_ = true;
    QSystemTrayIcon* shown = icon();
    shown->show();
    return shown;
}

void Tray::step(const std::function<void()>& what, bool bringMain) {
    if (!what)
        return;
    if (run)
        run(what);
    else
        what();
    // The window is asked for only after the step has run, so one that the step has just shown
    // counts as visible and is raised.
    if (QWidget* w = bringMain && mainWindow ? mainWindow() : nullptr; w && w->isVisible())
        bringToFront(w);
}

// Made anew as it opens: the Alerts items as the main window's menu has them then.
void Tray::fillMenu() {
    // clear() takes the submenus' entries out but leaves the submenus alive as children, and they
    // would pile up with each opening. Direct children are enough: the inner submenu goes with its
    // parent.
    for (QMenu* sub : menu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    menu_->clear();
    connect(menu_->addAction(QStringLiteral("Show ") + app::kProgramName), &QAction::triggered,
            this, [this] { step(form_.trayChannel.showMain, true); });
    connect(menu_->addAction(QStringLiteral("Strip")), &QAction::triggered, this,
            [this] { step(form_.trayChannel.strip, false); });
    connect(menu_->addAction(QStringLiteral("Full Screen")), &QAction::triggered, this,
            [this] { step(form_.trayChannel.fullScreen, false); });
    menu_->addSeparator();
    const auto add = [this](QMenu* into, ui::MenuItem& item) {
        QAction* action = into->addAction(plain(item.caption()));
        action->setObjectName(item.name());
        action->setCheckable(item.checkable());
        // Setting the check mark does not emit triggered, so copying the item's state never clicks
        // the item.
        action->setChecked(item.checked());
        action->setEnabled(item.enabled());
        action->setVisible(item.visible());
        action->setToolTip(item.toolTip());
        connect(action, &QAction::triggered, this, [this, &item] {
            step(
                [this, &item] {
                    // Asked when the step runs, not when the menu is filled: the form may have
                    // been unloaded in between.
                    if (!form_.isUnloaded())
                        item.click();
                },
                false);
        });
    };
    QMenu* alerts = menu_->addMenu(plain(form_.alerts.caption()));
    alerts->setToolTipsVisible(true);
    add(alerts, form_.notify);
    add(alerts, form_.sound);
    QMenu* warn = alerts->addMenu(plain(form_.warn.caption()));
    for (ui::MenuItem* item :
         {&form_.warnNone, &form_.warn5, &form_.warn10, &form_.warn15, &form_.warn30})
        add(warn, *item);
    add(alerts, form_.trayCountdown);
    add(alerts, form_.holdAlerts);
    menu_->addSeparator();
    connect(menu_->addAction(plain(form_.exit.caption())), &QAction::triggered, this,
            [this] { step(form_.trayChannel.exit, false); });
}

void Tray::showFace(const app::TrayFace& face) {
    QSystemTrayIcon* shown = icon();
    shown->setIcon(faceIcon(face.count));
    shown->setToolTip(face.tip);
    shown->show();
}

void Tray::hide() {
    if (!icon_)
        return;
    if (balloons_) {
        // The balloons still come from it: the program's own picture again.
        icon_->setIcon(QApplication::windowIcon());
        icon_->setToolTip(app::kProgramName);
        return;
    }
    icon_->hide();
}

} // namespace platform
