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
#include <QTemporaryFile>
#include <QWidget>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <windows.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace binding {
namespace {

// Whether files can be made in a folder, asked without making one where the system can say.
bool writableFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
#else
    // Windows folders carry their rights in access lists that only a try reads reliably.
    QTemporaryFile probe(folder + QStringLiteral("/dayloom-probe-XXXXXX"));
    return probe.open();
#endif
}

QString perUserFolder() {
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.dayloom") : own) +
           QStringLiteral("/data");
}

// The installation puts the desktop entry at DAYLOOM_INSTALLED_ENTRY, a path relative to the
// executable's folder; nothing else puts it there.
bool isInstalledCopy(const QString& applicationFolder) {
    return QFileInfo(applicationFolder + QStringLiteral("/" DAYLOOM_INSTALLED_ENTRY)).isFile();
}

} // namespace

DataFolderChoice chooseDataFolder(const QString& applicationFolder) {
    // Nothing is made here: a second start on the same folder must end without touching it.
    if (isInstalledCopy(applicationFolder))
        return {perUserFolder(), {}};
    const QString beside = applicationFolder + QStringLiteral("/data");
    const QFileInfo info(beside);
    const bool present = info.exists() || info.isSymLink();
    if (info.isDir() ? writableFolder(beside) : !present && writableFolder(applicationFolder))
        return {beside, {}};
    DataFolderChoice choice{perUserFolder(), {}};
    // A missing folder that cannot be made is an installed copy, which always works this way;
    // a folder that is there may hold notes, which the user would look for in vain.
    if (present)
        choice.problem = QStringLiteral("%1 cannot be written. Dayloom keeps its files in %2 "
                                        "instead.")
                             .arg(QDir::toNativeSeparators(beside),
                                  QDir::toNativeSeparators(choice.folder));
    return choice;
}

QtServices::QtServices() : QtServices(QCoreApplication::applicationDirPath()) {}

QtServices::QtServices(const QString& applicationFolder) : applicationFolder_(applicationFolder) {
    const DataFolderChoice choice = chooseDataFolder(applicationFolder_);
    dataFolder_ = choice.folder;
    dataFolderProblem_ = choice.problem;
}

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

QString QtServices::applicationFolder() const {
    return applicationFolder_;
}

QString QtServices::executableName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtServices::executablePath() const {
    return QCoreApplication::applicationFilePath();
}

bool QtServices::startProgram(const QString& path) {
    if (beforeStart)
        beforeStart();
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
