/*
 * Shows one activity and its time in a small top-level window and passes the user's answer to the
 * owner's callbacks. The constructor builds the two labels and buttons; tell() later finds the
 * labels again by the object names given there, so names and look-ups must stay the same. The
 * accessible interface reads the window's stored summary and time, not the labels, so both must be
 * updated together. Closing deletes the window, so a pointer to it is not to be used afterwards.
 */
#include "platform/alert_window.h"

#include "app/program_name.h"
#include "platform/window_state.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {
namespace {

// A window manager cuts a long title at its end, where the activity's time and kind may stand.
constexpr int kTitleActivity = 40;

// A screen reader announces a window of the role alert as it appears: named by its activity,
// described by its time.
class AlertAccessible final : public QAccessibleWidget {
public:
    explicit AlertAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        const auto* alert = static_cast<const AlertWindow*>(widget());
        if (t == QAccessible::Name)
            return alert->summary();
        if (t == QAccessible::Description)
            return alert->time();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks a factory about objects of every class. The null result for others lets it go on
// looking, and the cast in AlertAccessible relies on this check.
QAccessibleInterface* alertAccessible(const QString&, QObject* object) {
    if (auto* alert = qobject_cast<AlertWindow*>(object))
        return new AlertAccessible(alert);
    return nullptr;
}

} // namespace

QString alertTitle(const QString& summary) {
    if (summary.size() <= kTitleActivity)
        return app::kProgramName + QStringLiteral(": ") + summary;
    // The ellipsis takes one of the 40 characters: head is 39 / 2 = 19 and tail is 20. A summary
    // of 50 characters thus loses the 11 in its middle.
    const int head = (kTitleActivity - 1) / 2;
    const int tail = kTitleActivity - 1 - head;
    return app::kProgramName + QStringLiteral(": ") + summary.left(head) + QChar(0x2026) +
           summary.right(tail);
}

AlertWindow::AlertWindow(const QString& summary, const QString& time)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), summary_(summary), time_(time) {
    // A static local runs its initialiser once, so the factory is installed with the first alert
    // and not again for later ones.
    static const bool accessible = (QAccessible::installFactory(alertAccessible), true);
    (void)accessible;
    setObjectName(QStringLiteral("alert"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It never takes the focus by itself; a click or the window switcher gives it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(alertTitle(summary));

    auto* what = new QLabel(summary, this);
    what->setObjectName(QStringLiteral("activity"));
    QFont bold = what->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    what->setFont(bold);
    auto* when = new QLabel(time, this);
    when->setObjectName(QStringLiteral("time"));
    auto* snooze = new QPushButton(QStringLiteral("Snooze 5 minutes"), this);
    snooze->setObjectName(QStringLiteral("snooze"));
    auto* open = new QPushButton(QStringLiteral("Show ") + app::kProgramName, this);
    open->setObjectName(QStringLiteral("open"));
    snooze->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(snooze);
    buttons->addWidget(open);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(when);
    layout->addLayout(buttons);

    // The callback runs before close(), while the window still exists; an unset one is skipped and
    // the window closes all the same.
    connect(snooze, &QPushButton::clicked, this, [this] {
        if (snoozed)
            snoozed();
        close();
    });
    connect(open, &QPushButton::clicked, this, [this] {
        if (opened)
            opened();
        close();
    });
}

void AlertWindow::tell(const QString& summary, const QString& time) {
    summary_ = summary;
    time_ = time;
    setWindowTitle(alertTitle(summary));
    findChild<QLabel*>(QStringLiteral("activity"))->setText(summary);
    findChild<QLabel*>(QStringLiteral("time"))->setText(time);
    adjustSize();
}

void AlertWindow::showAt(int n) {
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int margin = 16;
    // n counts from 0. With a height of 100 and an area from 0 to 767, step is 156 and the tops
    // are 611, 455, 299 and 143; for n = 4 the sum gives -13, and the floor holds it at 120.
    const int step = frameGeometry().height() + 40 + margin;
    move(area.right() - width() - margin - 8,
         std::max(area.top() + 120, area.bottom() - 40 - height() - margin - n * step));
    keepAboveOthers(this, false);
    show();
}

} // namespace platform
