#include "platform/toolkit.h"

#include "platform/app_icon.h"
#include "platform/first_paint.h"
#include "platform/free_faces.h"
#include "platform/qt_services.h"
#include "platform/session.h"
#include "platform/style.h"
#include "platform/warnings_once.h"

#include <QApplication>

namespace platform {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    const bool xwayland = wantsXWayland(
        qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    std::unique_ptr<QApplication> app;
    timeStep(
        "application",
        [&] {
            if (xwayland)
                qputenv("QT_QPA_PLATFORM", "xcb;wayland");
            keepFromStartingABus();
            tellEachWarningOnce();
            app = std::make_unique<QApplication>(argc, argv);
            if (xwayland)
                qunsetenv("QT_QPA_PLATFORM");
            reportFirstPaint();
            useStyle();
            QGuiApplication::setDesktopFileName(QStringLiteral(DAYLOOM_APP_ID));
            // Only an installed copy has its icon in the theme; looking it up costs a loose copy
            // about a MiB of image plugins for the same picture.
            setApplicationIcon(*app, isInstalledCopy(QCoreApplication::applicationDirPath()));
            QApplication::setQuitOnLastWindowClosed(false);
            substituteFreeFaces();
            // The panels take the form's own font and colours (the views set them); the menus
            // and the boxes keep the desktop's.
        },
        true);
    return app;
}

} // namespace platform
