/*
 * Drives a model timer from a QTimer owned by the view, each tick passing through the dispatch
 * unless the view is detached.
 */
#include "binding/timer_view.h"

#include "binding/dispatch.h"
#include "ui/controls.h"

#include <QTimer>

namespace binding {

TimerView::TimerView(ui::Timer& timer, Dispatch& dispatch)
    : View(timer, dispatch), timer_(timer), qtimer_(new QTimer(this)) {
    qtimer_->setObjectName(timer.name());
    connect(qtimer_, &QTimer::timeout, this, [this] {
        if (!detached())
            this->dispatch().run([this] { timer_.fire(); });
    });
}

void TimerView::apply(ui::Prop prop) {
    if (prop == ui::Prop::Interval) {
        qtimer_->setInterval(timer_.interval());
    } else if (prop == ui::Prop::Enabled) {
        // Calling start on a running QTimer begins its interval again, so a repeated enable leaves
        // a running one alone and does not delay its tick.
        if (!timer_.enabled())
            qtimer_->stop();
        else if (!qtimer_->isActive())
            qtimer_->start();
    }
}

void TimerView::detach() {
    qtimer_->stop();
    View::detach();
}

} // namespace binding
