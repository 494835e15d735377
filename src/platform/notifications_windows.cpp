// The alerts on Windows: a balloon of the program's tray icon in the notification area, whose
// click shows the main window, and the system's asterisk sound.
#include "platform/notifications.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include <windows.h>

#include <shellapi.h>

namespace platform {

struct Notifications::Native {
    QPointer<QSystemTrayIcon> tray;
    int lastNote = 0;
};

void Notifications::NativeDeleter::operator()(Native* native) const {
    delete native;
}

std::unique_ptr<Notifications::Native, Notifications::NativeDeleter> Notifications::makeNative() {
    return std::unique_ptr<Native, NativeDeleter>(new Native);
}

std::function<UserState()> Notifications::desktopUserState() {
    return [] {
        QUERY_USER_NOTIFICATION_STATE state;
        if (FAILED(SHQueryUserNotificationState(&state)))
            return UserState::Accepts;
        switch (state) {
        case QUNS_BUSY: return UserState::Busy;
        case QUNS_RUNNING_D3D_FULL_SCREEN: return UserState::FullScreen;
        case QUNS_PRESENTATION_MODE: return UserState::Presentation;
        default: return UserState::Accepts;
        }
    };
}

void Notifications::present(const app::AlertNote& note) {
    // The balloon comes from the program's one tray icon, the countdown's when it is shown.
    QSystemTrayIcon* tray = trayIcon ? trayIcon() : nullptr;
    if (!tray) {
        showOwn(note);
        return;
    }
    if (native_->tray != tray) {
        native_->tray = tray;
        connect(tray, &QSystemTrayIcon::messageClicked, this, [this] { open(native_->lastNote); });
    }
    native_->lastNote = note.id;
    // The shell keeps 63 characters of the title and 255 of the text.
    native_->tray->showMessage(fitBalloon(note.summary, 63), fitBalloon(note.body, 255),
                               QSystemTrayIcon::Information, 0);
    if (note.sound)
        playSound();
}

// A balloon cannot be taken back: the shell takes it away after its time, and the next one
// takes its place.
void Notifications::withdraw(int) {}

void Notifications::playSound() {
    countSound();
    MessageBeep(MB_ICONASTERISK);
}

} // namespace platform
