#pragma once

#include "app/tray_channel.h"

#include <QDeadlineTimer>
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace app {
class Form1;
}

namespace platform {

// The tray icon: the countdown to the next activity drawn on it, the next activities as its
// tooltip, and a menu of the windows' steps, the Alerts options and Exit; a click shows the main
// window. Nothing of it is made until the program first shows a face (never at the start), or,
// on Windows, until the first balloon, which it shows: one icon for both.
class Tray final : public QObject {
    Q_OBJECT
public:
    // Fills the form's tray channel's available, show and hide.
    explicit Tray(app::Form1& form);
    ~Tray() override;

    // Runs a step of the program as the binding runs user input; the main window's widget,
    // brought to the front after the icon shows it.
    std::function<void(const std::function<void()>&)> run;
    std::function<QWidget*()> mainWindow;

    // The icon the balloons are shown from, made and shown where missing; null where the desktop
    // has no tray.
    QSystemTrayIcon* balloonIcon();

    // The picture of a count: the digits in white on a dark square; the program's icon for none.
    static QIcon faceIcon(const QString& count);
    // The icon as it stands, none before it is first needed (what the tests read).
    QSystemTrayIcon* madeIcon() const { return icon_; }

private:
    bool available();
    QSystemTrayIcon* icon();
    void fillMenu();
    void showFace(const app::TrayFace& face);
    void hide();
    void step(const std::function<void()>& what, bool bringMain);

    app::Form1& form_;
    QSystemTrayIcon* icon_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    bool balloons_ = false;
    bool available_ = false;
    QDeadlineTimer nextLook_{0};
};

} // namespace platform
