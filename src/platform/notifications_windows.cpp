// The alerts on Windows: a balloon of the notification area, whose click opens the alert's day,
// and the system's asterisk sound.
#include "app/program_name.h"
#include "platform/notifications.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <windows.h>

namespace platform {

struct Notifications::Native {
    QSystemTrayIcon* tray = nullptr;
    int lastNote = 0;
};

void Notifications::NativeDeleter::operator()(Native* native) const {
    delete native;
}

std::unique_ptr<Notifications::Native, Notifications::NativeDeleter> Notifications::makeNative() {
    return std::unique_ptr<Native, NativeDeleter>(new Native);
}

void Notifications::show(const app::AlertNote& note) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showOwn(note);
        return;
    }
    if (!native_->tray) {
        native_->tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        native_->tray->setToolTip(app::kProgramName);
        connect(native_->tray, &QSystemTrayIcon::messageClicked, this,
                [this] { open(native_->lastNote); });
        native_->tray->show();
    }
    native_->lastNote = note.id;
    native_->tray->showMessage(note.summary, note.body, QSystemTrayIcon::Information, 0);
    if (note.sound)
        playSound();
}

void Notifications::playSound() {
    MessageBeep(MB_ICONASTERISK);
}

} // namespace platform
