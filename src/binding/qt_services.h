#pragma once

#include "ui/services.h"

#include <functional>

class QWidget;

namespace binding {

// The services of the real system: clock, screen, message boxes, folders, starting programs,
// the topmost window and the Startup folder.
class QtServices final : public ui::Services {
public:
    // The data folder is chosen once: beside the executable when it can be created and written
    // there, else in the per-user application data folder.
    QtServices();

    // Finds the widget that draws a model window (set by the binding).
    std::function<QWidget*(ui::Window&)> widgetFor;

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

} // namespace binding
