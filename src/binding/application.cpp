#include "binding/application.h"

#include "app/form1.h"
#include "app/messages.h"
#include "binding/binding.h"
#include "io/deferred_syncs.h"
#include "io/folder_names.h"
#include "platform/app_icon.h"
#include "platform/command_line.h"
#include "platform/first_paint.h"
#include "platform/folder_watcher.h"
#include "platform/free_faces.h"
#include "platform/notifications.h"
#include "platform/qt_services.h"
#include "platform/single_instance.h"
#include "platform/style.h"
#include "platform/warnings_once.h"
#include "platform/window_place.h"
#include "program/program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <future>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace binding {
namespace {

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP (the terminal closed, some log-outs) end the program as a close of
// its window does, so its settings are kept.
void endOnSignals(QApplication& app, app::Form1& form) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&form, notifier] {
        char c;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &c, 1);
        notifier->setEnabled(false);
        form.closedBySystem = true;
        form.unload();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Started under nohup, the program keeps ignoring the hang-up as it was asked to.
    struct sigaction before = {};
    if (sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}
#endif

// A later start asks for the main window: it comes back as after a click on the compact
// window, which then closes, and is brought to the front.
void showMainWindow(app::Form1& form, platform::QtServices& services) {
    if (form.isUnloaded())
        return;
    form.show();
    if (form.form2Loaded() && form.form2().visible())
        form.unloadForm2();
    platform::bringToFront(services.widgetFor ? services.widgetFor(form) : nullptr);
}

// With no session bus named in the environment (nor the user's bus in the runtime folder, which
// the D-Bus library finds by itself), the library would start one for the accessibility bridge
// (dbus-launch): the start would wait for it, and its daemon would outlive the program. An
// address that names no bus keeps it from that; accessibility over the bus is then off, as it
// is on any desktop without a bus.
void keepFromStartingABus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat bus = {};
    if (!runtime.isEmpty() &&
        ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

// Makes the application object: on a Wayland session only the X11 platform lets the compact
// strip stand where it must; the choice is not handed on to a restarted instance, which makes
// its own.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    const bool xwayland = platform::wantsXWayland(
        qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (xwayland)
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    keepFromStartingABus();
    platform::tellEachWarningOnce();
    auto app = std::make_unique<QApplication>(argc, argv);
    if (xwayland)
        qunsetenv("QT_QPA_PLATFORM");
    platform::reportFirstPaint();
    platform::useStyle();
    QGuiApplication::setDesktopFileName(QStringLiteral(DAYLOOM_APP_ID));
    // Only an installed copy has its icon in the theme; looking it up costs a loose copy about
    // a MiB of image plugins for the same picture.
    platform::setApplicationIcon(*app,
                                 platform::isInstalledCopy(QCoreApplication::applicationDirPath()));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::substituteFreeFaces();
    // The panels take the form's own font and colours (the views set them); the menus and the
    // boxes keep the desktop's.
    return app;
}

// Every way the desktop ends the program runs the Unload event once.
void endWithTheDesktop(QApplication& app, app::Form1& form) {
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&form](QSessionManager&) {
        form.closedBySystem = true;
        form.unload();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&form] {
        form.closedBySystem = true;
        form.unload();
    });
#ifdef Q_OS_UNIX
    endOnSignals(app, form);
#endif
}

} // namespace

int run(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Dayloom"));
    QString namedFolder;
    if (const auto status = platform::handleCommandLine(argc, argv, namedFolder))
        return *status;
    // The data folder's names are read while the toolkit starts and the windows are built: a
    // folder of many notes then costs the start little. The worker only reads names; where the
    // folder is guessed wrong here, it is read again once the services know it.
    QString listed;
    std::shared_future<QByteArray> names;
#ifdef Q_OS_LINUX
    listed =
        (namedFolder.isEmpty()
             ? platform::chooseDataFolder(
                   QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath())
                   .folder
             : namedFolder) +
        QLatin1Char('/');
    names = std::async(std::launch::async, io::fileNames, listed).share();
#endif
    QElapsedTimer making;
    making.start();
    const long long cpuBefore = platform::threadCpuNanoseconds();
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    platform::reportDuration("application", making.nsecsElapsed());
    platform::reportDuration("application-cpu", platform::threadCpuNanoseconds() - cpuBefore);

    platform::QtServices services;
    services.useDataFolder(namedFolder);
    // One program per data folder: a second start shows the first one's window and ends.
    platform::SingleInstance instance(services.dataFolder());
    QElapsedTimer claiming;
    claiming.start();
    const platform::SingleInstance::Claim claim = instance.claim();
    platform::reportDuration("claim", claiming.nsecsElapsed());
    switch (claim) {
    case platform::SingleInstance::Claim::Held:
        // A later start is answered once this one's window is on the screen; until then it
        // waits and asks again.
        platform::afterFirstPaint([&instance] { instance.listen(); });
        break;
    case platform::SingleInstance::Claim::Shown:
        std::fprintf(stderr, "Dayloom already runs on %s: its window is shown.\n",
                     qUtf8Printable(QDir::toNativeSeparators(services.dataFolder())));
        return 0;
    case platform::SingleInstance::Claim::Refused:
        // Never a silent end: the user sees what was found and chooses.
        if (!platform::askToStartAnyway(instance.problem()))
            return 0;
        break;
    }
    services.beforeStart = [&instance] { instance.release(); };
    if (!services.dataFolderProblem().isEmpty())
        services.messageBox(services.dataFolderProblem(), app::kErrorTitle, ui::MessageButtons::Ok);

    const QString data = services.dataFolder() + QLatin1Char('/');
    if (!names.valid() || QDir::cleanPath(listed) != QDir::cleanPath(data)) {
        listed = data;
        names = std::async(std::launch::async, io::fileNames, listed).share();
    }
    const std::unique_ptr<app::Form1> root = program::build(services);
    app::Form1& form = *root;
    Binding binding(form, services);
    services.widgetFor = [&binding](ui::Window& w) { return binding.windowWidget(w); };
    services.mainWindow = [&binding, &form] { return binding.windowWidget(form); };
    instance.onShowRequest = [&form, &services] { showMainWindow(form, services); };
    platform::Notifications notifications(form.alertChannel);
    notifications.mainWindow = services.mainWindow;
    if (QWidget* main = binding.windowWidget(form))
        new platform::WindowPlace(main, form.preferences);
    endWithTheDesktop(*app, form);

    // The first month's marks are looked up day by day while the names are still coming; the
    // whole list is taken in once they have come, after the first paint.
    form.File1.prime(listed, names);
    platform::afterFirstPaint([&form, app = app.get()] {
        if (!form.File1.listing())
            return;
        auto* poll = new QTimer(app);
        QObject::connect(poll, &QTimer::timeout, poll, [&form, poll] {
            if (form.File1.listing())
                return;
            poll->stop();
            poll->deleteLater();
        });
        poll->start(20);
    });
    // The window shows once, when its Load event has applied the settings; a message the event
    // shows meanwhile stands over the window as it is then.
    binding.hold();
    services.beforeMessage = [&binding] { binding.release(); };
    // What Load writes (the first files of a first start) reaches the disk once the window is
    // painted; every later write is synced as it is made.
    auto firstFiles = std::make_shared<io::DeferredSyncs>();
    QElapsedTimer loading;
    loading.start();
    form.load();
    binding.release();
    platform::reportDuration("load", loading.nsecsElapsed());
    firstFiles->finish();
    platform::afterFirstPaint([firstFiles] {
        if (!firstFiles->sync())
            std::fprintf(stderr, "Dayloom: the files written at the start could not all be "
                                 "synced to the disk.\n");
    });
    // What the start leaves until the window is on the screen (the look for kept and conflict
    // copies, whose boxes may wait for an answer) comes after the steps above.
    platform::afterFirstPaint([&form, &binding] {
        binding.dispatch().run([&form] { ui::raise(form.AfterFirstPaint); });
    });
    // Files another program (a sync program above all) changes reach the editors.
    platform::FolderWatcher watcher;
    watcher.onChange = [&form, &binding] {
        binding.dispatch().run([&form] { ui::raise(form.DataFolderChanged); });
    };
    if (!form.isUnloaded())
        watcher.watch(services.dataFolder(),
                      [&form] { return form.ShownFiles ? form.ShownFiles() : QStringList(); });
    const int status = form.isUnloaded() ? 0 : QApplication::exec();
    // The instance outlives the window: a request that arrives as it closes must not reach it.
    instance.onShowRequest = nullptr;
    return status;
}

} // namespace binding
