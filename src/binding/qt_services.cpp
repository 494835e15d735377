#include "binding/qt_services.h"

#include "binding/convert.h"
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
#include <shlobj.h>
#include <windows.h>
#endif

namespace binding {
namespace {

// Whether a data folder can be created (when missing) and written.
bool usable(const QString& folder) {
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    QFile probe(folder + QStringLiteral("/.dayloom-write-test"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// The same question answered from what exists, creating nothing.
bool wouldBeUsable(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir() && info.isWritable();
    const QFileInfo parent(info.absolutePath());
    return parent.isDir() && parent.isWritable();
}

// The installation puts the desktop entry at DAYLOOM_INSTALLED_ENTRY, a path relative to the
// executable's folder; nothing else puts it there.
bool isInstalledCopy(const QString& applicationFolder) {
    return QFileInfo(applicationFolder + QStringLiteral("/" DAYLOOM_INSTALLED_ENTRY)).isFile();
}

} // namespace

QString chooseDataFolder(const QString& applicationFolder, bool create) {
    const QString beside = applicationFolder + QStringLiteral("/data");
    if (!isInstalledCopy(applicationFolder) && (create ? usable(beside) : wouldBeUsable(beside)))
        return beside;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.dayloom") : own) +
           QStringLiteral("/data");
}

QtServices::QtServices() : dataFolder_(chooseDataFolder(applicationFolder(), true)) {}

QDateTime QtServices::now() const { return QDateTime::currentDateTime(); }

QSize QtServices::screenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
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
        return box.exec() == QMessageBox::Yes ? ui::MessageResult::Yes : ui::MessageResult::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return ui::MessageResult::Ok;
}

QString QtServices::applicationFolder() const { return QCoreApplication::applicationDirPath(); }

QString QtServices::executableName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtServices::executablePath() const { return QCoreApplication::applicationFilePath(); }

bool QtServices::startProgram(const QString& path) {
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

void QtServices::makeTopmost(ui::Window& window) {
    QWidget* w = widgetFor ? widgetFor(window) : nullptr;
    if (!w)
        return;
#ifdef Q_OS_WIN
    SetWindowPos(reinterpret_cast<HWND>(w->winId()), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
#else
    // Setting the hint on a hidden window neither shows nor moves it.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
#endif
}

QString QtServices::startupFolder() {
#ifdef Q_OS_WIN
    LPITEMIDLIST list = nullptr;
    char buffer[512];
    memset(buffer, ' ', sizeof buffer);
    SHGetSpecialFolderLocation(nullptr, CSIDL_STARTUP, &list);
    if (!list)
        return {};
    SHGetPathFromIDListA(list, buffer);
    CoTaskMemFree(list);
    QByteArray raw(buffer, sizeof buffer);
    while (raw.endsWith(' '))
        raw.chop(1);
    if (!raw.isEmpty())
        raw.chop(1);
    return QString::fromLocal8Bit(raw);
#else
    // The desktop's autostart folder stands in for the Startup folder.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
#endif
}

QSize QtServices::measureText(const QString& text, const ui::Font& font) const {
    const QFontMetrics metrics(toQFont(font));
    const QSize px = metrics.size(Qt::TextSingleLine, text);
    return {toTwips(px.width()), toTwips(px.height())};
}

} // namespace binding
