#include "ui/qt/application.h"

#include "app/form1.h"
#include "ui/qt/binding.h"
#include "ui/qt/first_paint.h"
#include "ui/qt/qt_services.h"

#include <QApplication>
#include <QFont>
#include <QSessionManager>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace dayloom::qt {
namespace {

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &c, 1);
}

// SIGTERM and SIGINT end the program as a close of its window does, so its settings are kept.
void endOnSignals(QApplication& app, Form1& form) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&form, notifier] {
        char c;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &c, 1);
        notifier->setEnabled(false);
        form.unload();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
#endif

} // namespace

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    reportFirstPaint();
    QApplication::setApplicationName(QStringLiteral("Dayloom"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The panels are laid out for a compact dialog font of about eleven pixels.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    QtServices services;
    Form1 form(services);
    Binding binding(form);
    services.widgetFor = [&binding](ui::Window& w) { return binding.windowWidget(w); };

    // Every way the desktop ends the program runs the Unload event once.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&form](QSessionManager&) { form.unload(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&form] { form.unload(); });
#ifdef Q_OS_UNIX
    endOnSignals(app, form);
#endif

    form.load();
    if (form.isUnloaded())
        return 0;
    return QApplication::exec();
}

} // namespace dayloom::qt
