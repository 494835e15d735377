#pragma once

#include "ui/services.h"

#include <functional>

class QWidget;

namespace dayloom::qt {

// The size in twips that a caption takes in a font on this screen.
QSize textSize(const QString& text, const ui::Font& font);

// The desktop's autostart folder: $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when the
// variable is unset, empty or not an absolute path.
QString autostartFolder(const QString& xdgConfigHome, const QString& home);

// Whether the program should ask for the X11 platform (XWayland): on a Wayland session, where a
// program cannot place its own windows, when an X display is there and the user chose no
// platform himself.
bool wantsXWayland(const QString& sessionType, const QString& waylandDisplay,
                   const QString& display, const QString& chosenPlatform);

// The services of the real system: clock, screen, message boxes, folders, starting programs,
// the topmost window and the Startup folder.
class QtServices final : public ui::Services {
public:
    // The data folder is chosen once: beside the executable when it can be created and written
    // there, else in the per-user application data folder.
    QtServices();

    // Finds the widget that draws a model window (set by the binding).
    std::function<QWidget*(ui::Window&)> widgetFor;
    // The main window's widget: its screen is the one the compact window covers, and it owns the
    // Startup folder query on Windows.
    std::function<QWidget*()> mainWindow;

    QDateTime now() const override;
    QSize screenSize() const override;
    ui::MessageResult messageBox(const QString& text, const QString& title,
                                 ui::MessageButtons buttons) override;
    QString applicationFolder() const override;
    QString dataFolder() const override { return dataFolder_; }
    QString executableName() const override;
    QString executablePath() const override;
    bool startProgram(const QString& path) override;
    void makeTopmost(ui::Window& window) override;
    QString startupFolder() override;
    QSize measureText(const QString& text, const ui::Font& font) const override;

private:
    QString dataFolder_;
};

} // namespace dayloom::qt
