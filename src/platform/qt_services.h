#pragma once

#include "ui/services.h"

#include <functional>

class QWidget;

namespace platform {

// Where the installation puts the program's desktop entry, for the executable that lies in
// applicationFolder; nothing else puts it there.
QString installedEntryPath(const QString& applicationFolder);
// Whether the copy whose executable lies in applicationFolder is an installed one: the program's
// desktop entry lies at installedEntryPath.
bool isInstalledCopy(const QString& applicationFolder);

struct DataFolderChoice {
    QString folder;
    QString problem;
};
// The data folder of the copy whose executable lies in applicationFolder. An installed copy keeps
// its data in the per-user application data folder, even where it could write beside itself, as
// root can: the installed files belong to the installation. Any other copy uses the folder "data"
// beside the executable when that can be created and written, else the per-user folder; then
// the problem says so when a "data" beside the executable is there but cannot be written.
// Nothing is created or written: the choice is judged from what exists.
DataFolderChoice chooseDataFolder(const QString& applicationFolder);

// Whether files can be made in a folder, asked without making one where the system can say
// (qt_services_posix.cpp, qt_services_windows.cpp).
bool writableFolder(const QString& folder);

// The folder of the running executable, found without the application object, which the start
// makes only later; empty when the system does not say.
QString executableFolderAtStart();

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
    // The data folder is chosen once, by chooseDataFolder.
    QtServices();
    explicit QtServices(const QString& applicationFolder);
    // A data folder the user named (--data-folder): used as it is, and handed on to a restart
    // and the start at logon. An empty one changes nothing.
    void useDataFolder(const QString& folder);

    // Why the folder beside the executable is not used although something of that name is
    // there, naming the folder used instead; empty when nothing needs saying.
    const QString& dataFolderProblem() const { return dataFolderProblem_; }

    // Finds the widget that draws a model window (set by the binding).
    std::function<QWidget*(ui::Window&)> widgetFor;
    // Runs before a program is started: lets go of what the new instance needs (the data
    // folder's lock).
    std::function<void()> beforeStart;
    // The main window's widget: its screen is the one the compact window covers, and it owns the
    // Startup folder query on Windows.
    std::function<QWidget*()> mainWindow;
    // Runs before a message box opens: the windows it stands over show first.
    std::function<void()> beforeMessage;

    QDateTime now() const override;
    QSize screenSize() const override;
    ui::MessageResult messageBox(const QString& text, const QString& title,
                                 ui::MessageButtons buttons) override;
    QString applicationFolder() const override;
    QString dataFolder() const override { return dataFolder_; }
    // platform::stateFolder of the data folder, made at the first ask, never before.
    QString stateFolder() override;
    QString executableName() const override;
    QString executablePath() const override;
    bool startProgram(const QString& path) override;
    void makeTopmost(ui::Window& window) override;
    QString startupFolder() override;
    QStringList startArguments() const override;
    QString saveFileName(const QString& title, const QString& suggested,
                         const QString& filter) override;
    ui::VersionChoice chooseVersion(const QString& title, const std::vector<ui::VersionRow>& rows,
                                    const QString& undoCaption) override;
    QString openFileName(const QString& title, const QString& folder,
                         const QString& filter) override;
    bool syncDialog(ui::SyncDialog& dialog) override;
    QSize measureText(const QString& text, const ui::Font& font) const override;

private:
    QString applicationFolder_;
    QString dataFolder_;
    QString dataFolderProblem_;
    QString stateFolder_;
    bool namedFolder_ = false;
};

// Brings a window the user asked for (a later start, an alert's action) out of the task bar
// and to the front.
void bringToFront(QWidget* window);

} // namespace platform
