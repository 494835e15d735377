#pragma once

#include <QWidget>

#include <functional>

namespace platform {

// The window's title: "Dayloom: " and the activity, cut in its middle to 40 characters.
QString alertTitle(const QString& summary);

// The program's own alert, for a desktop without a notification service: a small window above
// all others with the activity, its time and two buttons, shown without taking the focus; on
// the accessibility bus an alert named by its activity. Either button or its close box ends it;
// given the focus, Tab moves between the buttons and Enter presses Snooze.
class AlertWindow final : public QWidget {
    Q_OBJECT
public:
    AlertWindow(const QString& summary, const QString& time);

    const QString& summary() const { return summary_; }
    const QString& time() const { return time_; }
    // Tells another state of the same alert in its place (a snooze, the time after a warning).
    void tell(const QString& summary, const QString& time);

    std::function<void()> snoozed;
    std::function<void()> opened;

    // Shows the window in the lower right corner of the screen, the nth from the bottom, where
    // it covers neither the compact strip at the top nor an alert shown before it.
    void showAt(int n);

private:
    QString summary_;
    QString time_;
};

} // namespace platform
