#include "binding/application.h"

#include "app/form1.h"
#include "app/messages.h"
#include "app/program_name.h"
#include "binding/binding.h"
#include "io/deferred_syncs.h"
#include "io/file_stamp.h"
#include "io/folder_names.h"
#include "platform/command_line.h"
#include "platform/first_paint.h"
#include "platform/folder_watcher.h"
#include "platform/notifications.h"
#include "platform/qt_services.h"
#include "platform/session.h"
#include "platform/single_instance.h"
#include "platform/toolkit.h"
#include "platform/tray.h"
#include "platform/window_place.h"
#include "program/program.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>

namespace binding {
namespace {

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
    platform::endOnSignals(app, [&form] {
        form.closedBySystem = true;
        form.unload();
    });
}

// The data folder's names, read on a worker while the toolkit starts and the windows are built:
// a folder of many notes then costs the start little. The worker only reads names.
class EarlyNames final {
public:
    // Starts on the folder the copy will most likely use: the one named, else the one its
    // executable's place gives.
    explicit EarlyNames(const QString& namedFolder) {
        const QString executable = platform::executableFolderAtStart();
        if (!namedFolder.isEmpty())
            start(namedFolder);
        else if (!executable.isEmpty())
            start(platform::chooseDataFolder(executable).folder);
    }
    // Where the folder was guessed wrong, it is read again once the services know it.
    void confirm(const QString& dataFolder) {
        if (!names_.valid() || QDir::cleanPath(listed_) != QDir::cleanPath(dataFolder))
            start(dataFolder);
    }
    const QString& listed() const { return listed_; }
    const std::shared_future<QByteArray>& names() const { return names_; }
    // The same listing with each entry's stamp: what the folder's watch starts from, taken
    // once, so its stamps are not held twice.
    bool stampedReady() const {
        return stamped_.valid() &&
               stamped_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    io::StampedNames takeStamped() { return stamped_.get(); }

private:
    void start(const QString& folder) {
        listed_ = folder + QLatin1Char('/');
        auto names = std::make_shared<std::promise<QByteArray>>();
        names_ = names->get_future().share();
        stamped_ = std::async(std::launch::async, [folder = listed_, names] {
            io::StampedNames listed = io::stampedNames(folder);
            names->set_value(listed.names);
            return listed;
        });
    }
    QString listed_;
    std::shared_future<QByteArray> names_;
    std::future<io::StampedNames> stamped_;
};

// Calls `then` on the event thread once `ready` says so, looking every 20 ms; never waits.
void whenReady(QApplication& app, std::function<bool()> ready, std::function<void()> then) {
    if (ready()) {
        then();
        return;
    }
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, then = std::move(then)] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(20);
}

// One program per data folder: true when this start goes on, the lock held (a later start is
// answered once this one's window is on the screen; until then it waits and asks again) or the
// user choosing to start anyway. A second start shows the first one's window and ends.
bool claimDataFolder(platform::SingleInstance& instance, const QString& dataFolder) {
    platform::SingleInstance::Claim claim = platform::SingleInstance::Claim::Held;
    platform::timeStep("claim", [&] { claim = instance.claim(); });
    switch (claim) {
    case platform::SingleInstance::Claim::Held:
        platform::afterFirstPaint([&instance] { instance.listen(); });
        return true;
    case platform::SingleInstance::Claim::Shown:
        std::fprintf(stderr, "%s already runs on %s: its window is shown.\n",
                     qUtf8Printable(app::kProgramName),
                     qUtf8Printable(QDir::toNativeSeparators(dataFolder)));
        return false;
    case platform::SingleInstance::Claim::Refused:
        // Never a silent end: the user sees what was found and chooses.
        return platform::askToStartAnyway(instance.problem());
    }
    return false;
}

// The first month's marks are looked up day by day while the names are still coming; the whole
// list is taken in once they have come, after the first paint.
void takeInNames(app::Form1& form, QApplication& app, const EarlyNames& names) {
    form.File1.prime(names.listed(), names.names());
    platform::afterFirstPaint([&form, app = &app] {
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
}

// The window shows once, when its Load event has applied the settings; a message the event
// shows meanwhile stands over the window as it is then. What Load writes (the first files of a
// first start) reaches the disk once the window is painted; every later write is synced as it
// is made.
void load(app::Form1& form, Binding& binding, platform::QtServices& services) {
    binding.hold();
    services.beforeMessage = [&binding] { binding.release(); };
    auto firstFiles = std::make_shared<io::DeferredSyncs>();
    platform::timeStep("load", [&] {
        form.load();
        binding.release();
    });
    firstFiles->finish();
    platform::afterFirstPaint([firstFiles] {
        if (!firstFiles->sync())
            std::fprintf(stderr,
                         "%s: the files written at the start could not all be synced "
                         "to the disk.\n",
                         qUtf8Printable(app::kProgramName));
    });
}

} // namespace

int run(int argc, char** argv) {
    QApplication::setApplicationName(app::kProgramName);
    QString namedFolder;
    if (const auto status = platform::handleCommandLine(argc, argv, namedFolder))
        return *status;
    EarlyNames names(namedFolder);
    const std::unique_ptr<QApplication> app = platform::makeApplication(argc, argv);

    platform::QtServices services;
    services.useDataFolder(namedFolder);
    platform::SingleInstance instance(services.dataFolder());
    if (!claimDataFolder(instance, services.dataFolder()))
        return 0;
    services.beforeStart = [&instance] { instance.release(); };
    if (!services.dataFolderProblem().isEmpty())
        services.messageBox(services.dataFolderProblem(), app::kErrorTitle, ui::MessageButtons::Ok);
    names.confirm(services.dataFolder());

    const std::unique_ptr<app::Form1> root = program::build(services);
    app::Form1& form = *root;
    Binding binding(form, services);
    services.widgetFor = [&binding](ui::Window& w) { return binding.windowWidget(w); };
    services.mainWindow = [&binding, &form] { return binding.windowWidget(form); };
    instance.onShowRequest = [&form, &services] { showMainWindow(form, services); };
    // The tray makes nothing until the program first shows its face, after the first paint.
    platform::Tray tray(form);
    tray.run = [&binding](const std::function<void()>& step) { binding.dispatch().run(step); };
    tray.mainWindow = services.mainWindow;
    platform::Notifications notifications(form.alertChannel);
    notifications.mainWindow = services.mainWindow;
    notifications.trayIcon = [&tray] { return tray.balloonIcon(); };
    if (QWidget* main = binding.windowWidget(form))
        new platform::WindowPlace(main, form.preferences);
    endWithTheDesktop(*app, form);
    takeInNames(form, *app, names);
    load(form, binding, services);
    // Files another program (a sync program above all) changes reach the editors.
    platform::FolderWatcher watcher;
    watcher.onChange = [&form, &binding](const io::FolderChanges& changes) {
        binding.dispatch().run([&form, &changes] {
            // A copy: the handler may be the one that ends the window.
            if (const auto told = form.DataFolderChanged)
                told(changes);
        });
    };
    // The watch is put on once the window is on the screen, from the start's own listing, so
    // a change made while the window was built is told.
    platform::afterFirstPaint([&form, &watcher, &services, &names, app = app.get()] {
        const auto watch = [&form, &watcher, &services, &names] {
            if (form.isUnloaded())
                return;
            const auto files = [&form] {
                return form.ShownFiles ? form.ShownFiles() : QStringList();
            };
            if (QDir::cleanPath(names.listed()) == QDir::cleanPath(services.dataFolder()))
                watcher.watch(services.dataFolder(), files, names.takeStamped());
            else
                watcher.watch(services.dataFolder(), files);
        };
        whenReady(
            *app, [&names] { return names.stampedReady(); }, watch);
    });
    // What the start leaves until the window is on the screen (the look for kept and conflict
    // copies, whose boxes may wait for an answer) comes after the steps above.
    platform::afterFirstPaint([&form, &binding] {
        binding.dispatch().run([&form] { ui::raise(form.AfterFirstPaint); });
    });
    const int status = form.isUnloaded() ? 0 : QApplication::exec();
    // The instance outlives the window: a request that arrives as it closes must not reach it.
    instance.onShowRequest = nullptr;
    return status;
}

} // namespace binding
