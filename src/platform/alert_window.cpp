#include "platform/alert_window.h"

#include "app/program_name.h"
#include "platform/window_state.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

AlertWindow::AlertWindow(const QString& summary, const QString& time)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("alert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(app::kProgramName + QStringLiteral(": ") + summary);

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
    for (QPushButton* b : {snooze, open})
        b->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(snooze);
    buttons->addWidget(open);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(when);
    layout->addLayout(buttons);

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

void AlertWindow::showAt(int n) {
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int margin = 16;
    const int step = frameGeometry().height() + 40 + margin;
    move(area.right() - width() - margin - 8,
         std::max(area.top() + 120, area.bottom() - 40 - height() - margin - n * step));
    keepAboveOthers(this, false);
    show();
}

} // namespace platform
