/*
 * Answers the program's requests to Qt and the system: folders, time, sizes, dialogs and the start
 * of other programs. The constructor settles the data folder from the application folder, and
 * useDataFolder may put a named one in its place. stateFolder is derived from the data folder when
 * first asked for and then kept, so a folder must be named before that. Sizes are handed out in
 * twips, while Qt measures in pixels. Each dialog calls beforeMessage when it is set, then opens
 * over the active window and returns once the user has answered.
 */
#include "platform/qt_services.h"

#include "app/program_name.h"
#include "platform/state_folder.h"
#include "platform/units.h"
#include "platform/versions_dialog.h"
#include "platform/window_state.h"
#include "ui/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace platform {
namespace {

// Where Qt names no location, a hidden folder in the home folder serves, such as
// /home/user/.dayloom/data. The path is only put together here, not made.
QString perUserFolder() {
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return (own.isEmpty() ? QDir::homePath() + QStringLiteral("/.dayloom") : own) +
           QStringLiteral("/data");
}

} // namespace

// DAYLOOM_INSTALLED_ENTRY is the path relative to the executable's folder.
QString installedEntryPath(const QString& applicationFolder) {
    // The compiler joins the two literals, so DAYLOOM_INSTALLED_ENTRY must be a string literal
    // itself.
    return applicationFolder + QStringLiteral("/" DAYLOOM_INSTALLED_ENTRY);
}

// Only a file at that path marks an installed copy; a folder of the same name does not.
bool isInstalledCopy(const QString& applicationFolder) {
    return QFileInfo(installedEntryPath(applicationFolder)).isFile();
}

// TextSingleLine measures line breaks as blanks, so the height is that of one line whatever the
// text holds.
QSize textSize(const QString& text, const ui::Font& font) {
    const QFontMetrics metrics(toQFont(font));
    const QSize px = metrics.size(Qt::TextSingleLine, text);
    return {toTwips(px.width()), toTwips(px.height())};
}

// A relative XDG_CONFIG_HOME is passed over, as the XDG base directory rules ask, since it would
// depend on the working folder. With none set and /home/user as home, the result is
// /home/user/.config/autostart.
QString autostartFolder(const QString& xdgConfigHome, const QString& home) {
    const QString config = !xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome)
                               ? xdgConfigHome
                               : home + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

// Either sign is enough for a Wayland session, but an X display must be there to go to, and a
// platform already chosen wins. "wayland" with display ":0" and no choice gives true; the same
// without a display gives false.
bool wantsXWayland(const QString& sessionType, const QString& waylandDisplay,
                   const QString& display, const QString& chosenPlatform) {
    const bool wayland = sessionType == QStringLiteral("wayland") || !waylandDisplay.isEmpty();
    return wayland && !display.isEmpty() && chosenPlatform.isEmpty();
}

DataFolderChoice chooseDataFolder(const QString& applicationFolder) {
    // Nothing is made here: a second start on the same folder must end without touching it.
    if (isInstalledCopy(applicationFolder))
        return {perUserFolder(), {}};
    const QString beside = applicationFolder + QStringLiteral("/data");
    const QFileInfo info(beside);
    // exists follows a link, so a link whose target is gone looks missing; isSymLink counts it as
    // present, and no folder is then expected to be made in its place.
    const bool present = info.exists() || info.isSymLink();
    // A folder that is there must be writable itself; where nothing is there, the folder around it
    // must be, so that data can be made later. A plain file or a broken link named "data" meets
    // neither case and falls through to the per-user folder.
    if (info.isDir() ? writableFolder(beside) : !present && writableFolder(applicationFolder))
        return {beside, {}};
    DataFolderChoice choice{perUserFolder(), {}};
    // A missing folder that cannot be made is an installed copy, which always works this way;
    // a folder that is there may hold notes, which the user would look for in vain.
    if (present)
        choice.problem = QStringLiteral("%1 cannot be written. %3 keeps its files in %2 instead.")
                             .arg(QDir::toNativeSeparators(beside),
                                  QDir::toNativeSeparators(choice.folder), app::kProgramName);
    return choice;
}

QtServices::QtServices() : QtServices(QCoreApplication::applicationDirPath()) {}

QtServices::QtServices(const QString& applicationFolder) : applicationFolder_(applicationFolder) {
    const DataFolderChoice choice = chooseDataFolder(applicationFolder_);
    dataFolder_ = choice.folder;
    dataFolderProblem_ = choice.problem;
}

// An empty name leaves the constructor's choice standing. A named folder drops the earlier
// problem, which spoke of the folder it replaces, and is passed on to programs started from here.
void QtServices::useDataFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    dataFolder_ = folder;
    dataFolderProblem_.clear();
    namedFolder_ = true;
}

QString QtServices::stateFolder() {
    if (stateFolder_.isEmpty())
        stateFolder_ = platform::stateFolder(dataFolder_);
    return stateFolder_;
}

QStringList QtServices::startArguments() const {
    if (!namedFolder_)
        return {};
    // Option and path are separate arguments, so a path with blanks needs no quoting. Without a
    // named folder nothing is passed, and the started program makes its own choice.
    return {QStringLiteral("--data-folder"), dataFolder_};
}

QDateTime QtServices::now() const {
    return QDateTime::currentDateTime();
}

QSize QtServices::screenSize() const {
    const QWidget* main = mainWindow ? mainWindow() : nullptr;
    // The screen the main window is on counts, then the primary one; 1024 by 768 pixels stand in
    // when Qt knows no screen.
    const QScreen* screen =
        main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return {toTwips(px.width()), toTwips(px.height())};
}

// Cancelling gives an empty string, here and in openFileName.
QString QtServices::saveFileName(const QString& title, const QString& suggested,
                                 const QString& filter) {
    if (beforeMessage)
        beforeMessage();
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter);
}

QString QtServices::openFileName(const QString& title, const QString& folder,
                                 const QString& filter) {
    if (beforeMessage)
        beforeMessage();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

// Fills the dialog from d and writes the fields back into it on OK. Cancel writes nothing, but
// what an earlier "Sync now" wrote stays in d. The widgets get the dialog as their parent through
// its layouts and go with it.
bool QtServices::syncDialog(ui::SyncDialog& d) {
    if (beforeMessage)
        beforeMessage();
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Calendar Sync"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* url = new QLineEdit(d.url);
    url->setPlaceholderText(QStringLiteral("https://<server>/<path of the calendar>/"));
    url->setMinimumWidth(url->fontMetrics().averageCharWidth() * 50);
    auto* user = new QLineEdit(d.user);
    auto* password = new QLineEdit(d.password);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Calendar address:"), url);
    form->addRow(QStringLiteral("&User name:"), user);
    form->addRow(QStringLiteral("&Password:"), password);
    if (!d.passwordNote.isEmpty()) {
        auto* note = new QLabel(d.passwordNote);
        note->setWordWrap(true);
        form->addRow(QString(), note);
    }
    auto* line = new QLabel(d.line ? d.line() : QString());
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button of the action role emits neither accepted nor rejected, so the dialog stays open
    // while the sync runs.
    QPushButton* now =
        buttons->addButton(QStringLiteral("&Sync now"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    const auto fields = [&] {
        d.url = url->text();
        d.user = user->text();
        d.password = password->text();
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(now, &QPushButton::clicked, &dialog, [&] {
        // The fields are copied first, so the sync works with what is typed now and not with what
        // the dialog opened with.
        fields();
        if (d.syncNow)
            d.syncNow(d);
    });
    // The state line follows the sync while the dialog is open.
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &dialog, [&] {
        if (d.line)
            line->setText(d.line());
    });
    // The ticks arrive because exec runs an event loop of its own; the line is read anew twice a
    // second.
    follow.start(500);
    // Asked for the password, the dialog waits in its field.
    if (!d.url.isEmpty() && !d.user.isEmpty() && d.password.isEmpty())
        password->setFocus();
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        fields();
    return ok;
}

ui::VersionChoice QtServices::chooseVersion(const QString& title,
                                            const std::vector<ui::VersionRow>& rows,
                                            const QString& undoCaption) {
    if (beforeMessage)
        beforeMessage();
    // Named with its namespace, because inside the class the plain name would find this method and
    // not the free function.
    return platform::chooseVersion(QApplication::activeWindow(), title, rows, undoCaption);
}

// Yes/No and Ok use Qt's standard buttons and return early. The other sets are built from a table
// of answers, and the button clicked is looked up in it.
ui::MessageResult QtServices::messageBox(const QString& text, const QString& title,
                                         ui::MessageButtons buttons) {
    if (beforeMessage)
        beforeMessage();
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    if (buttons == ui::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Everything but a clear Yes counts as No, closing the box included.
        return box.exec() == QMessageBox::Yes ? ui::MessageResult::Yes : ui::MessageResult::No;
    }
    if (buttons == ui::MessageButtons::Ok) {
        // A report (the import's above all) can be selected and copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return ui::MessageResult::Ok;
    }
    // The questions of the editors: each answer a button of its own words. Closing the box
    // answers with the safest one: Cancel where there is one, else the choice that loses nothing.
    struct Answer {
        const char* text;
        QMessageBox::ButtonRole role;
        ui::MessageResult result;
    };
    std::vector<Answer> answers;
    ui::MessageResult onEscape = ui::MessageResult::Cancel;
    switch (buttons) {
    case ui::MessageButtons::SaveDiscardCancel:
        answers = {{"&Save", QMessageBox::AcceptRole, ui::MessageResult::Save},
                   {"&Discard", QMessageBox::DestructiveRole, ui::MessageResult::Discard},
                   {"Cancel", QMessageBox::RejectRole, ui::MessageResult::Cancel}};
        break;
    case ui::MessageButtons::SaveDiscard:
        answers = {{"&Save", QMessageBox::AcceptRole, ui::MessageResult::Save},
                   {"&Discard", QMessageBox::DestructiveRole, ui::MessageResult::Discard}};
        onEscape = ui::MessageResult::Save;
        break;
    case ui::MessageButtons::ReplaceKeepBoth:
        answers = {{"&Replace it", QMessageBox::AcceptRole, ui::MessageResult::Replace},
                   {"&Keep both", QMessageBox::RejectRole, ui::MessageResult::KeepBoth}};
        onEscape = ui::MessageResult::KeepBoth;
        break;
    // Every value of MessageButtons not named above lands here, so a new set needs its own case or
    // it will show Open, Delete and Keep.
    default:
        answers = {{"&Open", QMessageBox::AcceptRole, ui::MessageResult::Open},
                   {"De&lete", QMessageBox::DestructiveRole, ui::MessageResult::Delete},
                   {"&Keep", QMessageBox::RejectRole, ui::MessageResult::Keep}};
        onEscape = ui::MessageResult::Keep;
        break;
    }
    // Kept in step with answers: the button at place i gives the result at place i.
    std::vector<QPushButton*> pushed;
    for (const Answer& a : answers)
        pushed.push_back(box.addButton(QString::fromLatin1(a.text), a.role));
    box.setDefaultButton(pushed.front());
    box.exec();
    // The value exec returns has no set meaning for buttons with texts of their own, so the
    // clicked button itself is compared.
    for (std::size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return answers[i].result;
    return onEscape;
}

QString QtServices::applicationFolder() const {
    return applicationFolder_;
}

// Only the last suffix is cut: "dayloom.exe" gives "dayloom", and "dayloom.beta.exe" gives
// "dayloom.beta".
QString QtServices::executableName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtServices::executablePath() const {
    return QCoreApplication::applicationFilePath();
}

// The program runs on its own, with its own folder as the working folder and the same named data
// folder, if any. True says only that it was started, not how it fared; beforeStart has run even
// when the start fails.
bool QtServices::startProgram(const QString& path) {
    if (beforeStart)
        beforeStart();
    return QProcess::startDetached(path, startArguments(), QFileInfo(path).absolutePath());
}

// keepAboveOthers is handed null when widgetFor is not set.
void QtServices::makeTopmost(ui::Window& window) {
    keepAboveOthers(widgetFor ? widgetFor(window) : nullptr, window.inTaskbar());
}

QSize QtServices::measureText(const QString& text, const ui::Font& font) const {
    return textSize(text, font);
}

// Only the minimized flag is cleared, so a window that was maximized before comes back maximized.
// raise changes the stacking order alone; activateWindow asks for the keyboard focus.
void bringToFront(QWidget* window) {
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace platform
