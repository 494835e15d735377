#pragma once

#include <QWidget>

#include <functional>

namespace platform {

// The program's own alert, for a desktop without a notification service: a small window above
// all others with the activity, its time and two buttons, shown without taking the focus.
// Either button or its close box ends it.
class AlertWindow final : public QWidget {
    Q_OBJECT
public:
    AlertWindow(const QString& summary, const QString& time);

    std::function<void()> snoozed;
    std::function<void()> opened;

    // Shows the window in the lower right corner of the screen, the nth from the bottom, where
    // it covers neither the compact strip at the top nor an alert shown before it.
    void showAt(int n);
};

} // namespace platform
