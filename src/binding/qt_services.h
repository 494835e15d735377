#pragma once

#include "ui/services.h"

#include <functional>

class QWidget;

namespace dayloom::qt {

// The services of the real system: clock, screen, message boxes, folders, starting programs,
// the topmost window and the Startup folder.
class QtServices final : public ui::Services {
public:
    // The data folder is chosen once, without making anything: beside the executable (in
    // `applicationFolder`, the executable's folder unless a test names another) when it can be
    // created and written there, else in the per-user application data folder.
    QtServices();
    explicit QtServices(const QString& applicationFolder);

    // Why the folder beside the executable is not used although something of that name is
    // there, naming the folder used instead; empty when nothing needs saying.
    const QString& dataFolderProblem() const { return dataFolderProblem_; }

    // Finds the widget that draws a model window (set by the binding).
    std::function<QWidget*(ui::Window&)> widgetFor;
    // Runs before a program is started: lets go of what the new instance needs (the data
    // folder's lock).
    std::function<void()> beforeStart;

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
    QString applicationFolder_;
    QString dataFolder_;
    QString dataFolderProblem_;
};

} // namespace dayloom::qt
