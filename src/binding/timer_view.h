#pragma once

#include "binding/view.h"

class QTimer;
namespace ui {
class Timer;
}

namespace binding {

// A timer: a QTimer that runs while the model's timer is enabled, its ticks the Timer event.
class TimerView final : public View {
public:
    TimerView(ui::Timer& timer, Dispatch& dispatch);
    void apply(ui::Prop prop) override;
    void detach() override;

private:
    ui::Timer& timer_;
    QTimer* qtimer_;
};

} // namespace binding
