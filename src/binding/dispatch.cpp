/*
 * Reports failures and refused edits to the user, and holds the queue of views that wait to show
 * their changes. Views enter the queue through later(), and run() empties it after its handler, as
 * report() does before its message box. The queue holds guarded pointers, so a view destroyed
 * while it waits is skipped.
 */
#include "binding/dispatch.h"

#include "app/messages.h"
#include "binding/view.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "ui/control.h"
#include "ui/services.h"
#include "ui/window.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace binding {

Dispatch::Dispatch(ui::Services& services)
    : beep([] { QApplication::beep(); }), services_(services) {}

void Dispatch::later(View& view) {
    if (std::find(pending_.begin(), pending_.end(), &view) == pending_.end())
        pending_.emplace_back(&view);
}

void Dispatch::forget(const View& view) {
    std::erase_if(pending_, [&view](const QPointer<View>& p) { return p.data() == &view; });
}

void Dispatch::flush() {
    while (!pending_.empty()) {
        // The queue is moved out first because a view may call later() while it is flushed, which
        // would otherwise change the vector being walked; the outer loop then takes the new
        // entries. forget() cannot reach this local list, hence the check of detached(). A view
        // that queued itself at each flush would keep the loop from ending.
        const std::vector<QPointer<View>> due = std::move(pending_);
        pending_.clear();
        for (const QPointer<View>& v : due)
            if (v && !v->detached())
                v->flush();
    }
}

QString Dispatch::refusedCharacterTip() {
    return QStringLiteral("This character cannot be stored; notes and schedules are kept in the "
                          "%1 character set.")
        .arg(io::codePageName(io::codePage()));
}

QString Dispatch::tooLargeTip() {
    return QStringLiteral("The text cannot grow any further: a file may hold at most %1 MiB, the "
                          "most this program reads back.")
        .arg(io::kMaxFileSize / (1024 * 1024));
}

void Dispatch::refuseCharacter(const ui::Control& box, QWidget* widget) {
    refuse(box, widget, refusedCharacterTip());
}

void Dispatch::refuseTooLarge(const ui::Control& box, QWidget* widget) {
    refuse(box, widget, tooLargeTip());
}

void Dispatch::refuse(const ui::Control& box, QWidget* widget, const QString& tip) {
    if (beep)
        beep();
    // Each box's tip of each kind is shown once.
    const QString key =
        box.window().name() + QLatin1Char('.') + box.name() + QLatin1Char('\n') + tip;
    // Without a widget the key is not recorded, so the tip can still appear at a later refusal.
    if (!widget || toldBoxes_.contains(key))
        return;
    toldBoxes_.insert(key);
    QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), tip, widget);
}

// Called from run() before it lowers depth_, so busy() is still true during this flush and the
// message box.
void Dispatch::report(const std::exception& e) noexcept {
    try {
        // The window behind the box shows what the handler has done so far.
        flush();
        QString text;
        if (const auto* file = dynamic_cast<const io::FileError*>(&e))
            text = file->numberedLine();
        else if (const auto* invalid = dynamic_cast<const ui::InvalidValue*>(&e))
            text = io::FileError(invalid->number()).numberedLine();
        else
            text = QString::fromUtf8(e.what());
        services_.messageBox(text, app::kErrorTitle, ui::MessageButtons::Ok);
    } catch (...) {
        // The report itself failed: there is nothing left to tell the user with.
    }
}

} // namespace binding
