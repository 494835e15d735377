/*
 * Answers the program's requests to the desktop through Qt, turning pixel sizes into twips on the
 * way out. The constructor settles the data folder by a trial write, and dataFolder_ keeps that
 * choice, while the other calls ask the system each time. The hooks mainWindow and widgetFor are
 * set from outside and may be empty, so each use tests them first. The autostart and XWayland
 * rules take the environment as arguments, so their answers depend on nothing else.
 */
#include "binding/qt_services.h"

#include "binding/convert.h"
#include "binding/window_state.h"
#include "ui/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_WIN
// windows.h comes first: the shell's header builds on it.
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#endif

namespace dayloom::qt {
namespace {

// Whether a data folder can be created (when missing) and written.
bool usable(const QString& folder) {
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // Opening a file for writing settles the question where permission flags alone can mislead, as
    // with access lists on Windows.
    QFile probe(folder + QStringLiteral("/.dayloom-write-test"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

QSize textSize(const QString& text, const ui::Font& font) {
    // TextSingleLine treats a line break as a blank, so the height is that of one line whatever
    // the text holds.
    const QFontMetrics metrics(toQFont(font));
    const QSize px = metrics.size(Qt::TextSingleLine, text);
    return {toTwips(px.width()), toTwips(px.height())};
}

QString autostartFolder(const QString& xdgConfigHome, const QString& home) {
    // With home /home/u, a relative value such as cfg gives /home/u/.config/autostart, while /cfg
    // gives /cfg/autostart.
    const QString config = !xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome)
                               ? xdgConfigHome
                               : home + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

bool wantsXWayland(const QString& sessionType, const QString& waylandDisplay,
                   const QString& display, const QString& chosenPlatform) {
    // Either sign of Wayland is enough: an empty session type with wayland-0 as its display still
    // counts. The answer is of use only before the application object is constructed, since Qt
    // loads its platform plugin then.
    const bool wayland = sessionType == QStringLiteral("wayland") || !waylandDisplay.isEmpty();
    return wayland && !display.isEmpty() && chosenPlatform.isEmpty();
}

// The application object must exist first, because Qt works out the executable's folder from it.
QtServices::QtServices() {
    const QString beside = applicationFolder() + QStringLiteral("/data");
    if (usable(beside)) {
        dataFolder_ = beside;
    } else {
        // An empty answer means Qt found no such location, and a folder under the home directory
        // then takes its place.
        const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        dataFolder_ = (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.dayloom") : own) +
                      QStringLiteral("/data");
    }
}

QDateTime QtServices::now() const {
    return QDateTime::currentDateTime();
}

QSize QtServices::screenSize() const {
    const QWidget* main = mainWindow ? mainWindow() : nullptr;
    // Falls back from the main window's screen to the primary one, then to a fixed size when there
    // is no screen at all. The geometry is the whole screen, taskbar included.
    const QScreen* screen =
        main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return {toTwips(px.width()), toTwips(px.height())};
}

ui::MessageResult QtServices::messageBox(const QString& text, const QString& title,
                                         ui::MessageButtons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    if (buttons == ui::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // exec runs its own event loop, so timers and other events go on while the box is open.
        // Any result but Yes counts as No.
        return box.exec() == QMessageBox::Yes ? ui::MessageResult::Yes : ui::MessageResult::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ui::MessageResult::Ok;
}

QString QtServices::applicationFolder() const {
    return QCoreApplication::applicationDirPath();
}

QString QtServices::executableName() const {
    // Only the last suffix is dropped: my.app.exe gives my.app.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtServices::executablePath() const {
    return QCoreApplication::applicationFilePath();
}

bool QtServices::startProgram(const QString& path) {
    // The started program outlives this one and has its own folder as working directory. True
    // tells that it started, not how it ended.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

void QtServices::makeTopmost(ui::Window& window) {
    keepAboveOthers(widgetFor ? widgetFor(window) : nullptr, window.inTaskbar());
}

QString QtServices::startupFolder() {
#ifdef Q_OS_WIN
    // The shell's item id list of the Startup folder, then its path into a buffer of blanks: the
    // path ends at its NUL. A failed call, no list or no NUL is no folder.
    QWidget* main = mainWindow ? mainWindow() : nullptr;
    const HWND owner = main ? reinterpret_cast<HWND>(main->winId()) : nullptr;
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_STARTUP, &list)) || !list)
        return {};
    char buffer[512];
    memset(buffer, ' ', sizeof buffer);
    const BOOL found = SHGetPathFromIDListA(list, buffer);
    // The list belongs to the caller, so it is freed before the result is tested and no return
    // below leaks it.
    CoTaskMemFree(list);
    if (!found)
        return {};
    const auto* end = static_cast<const char*>(memchr(buffer, '\0', sizeof buffer));
    if (!end)
        return {};
    return QString::fromLocal8Bit(buffer, end - buffer);
#else
    return autostartFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
#endif
}

QSize QtServices::measureText(const QString& text, const ui::Font& font) const {
    return textSize(text, font);
}

} // namespace dayloom::qt
