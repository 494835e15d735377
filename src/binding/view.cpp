/*
 * Holds what the widget views share: the first full showing of a model, the properties common to
 * all controls, accessible names and event filtering. Name changes made while the dispatch is busy
 * are marked in nameDue_ and wait for flush. Once detached, a view filters no more events.
 */
#include "binding/view.h"

#include "binding/accessible_names.h"
#include "binding/convert.h"
#include "binding/dispatch.h"

namespace binding {

View::~View() {
    // The dispatch must not keep a reference to a view that is gone, even when detach was never
    // called.
    dispatch_.forget(*this);
}

void View::detach() {
    detached_ = true;
    dispatch_.forget(*this);
}

// The order matters: Items come before ListIndex and Range before Value, since a widget can only
// take an index or value it has room for. Visible comes last, so the control appears with the rest
// in place.
void View::applyAll() {
    for (const ui::Prop p :
         {ui::Prop::Shape,    ui::Prop::Border,    ui::Prop::Geometry,  ui::Prop::Caption,
          ui::Prop::Items,    ui::Prop::Text,      ui::Prop::ListIndex, ui::Prop::Range,
          ui::Prop::Value,    ui::Prop::Selection, ui::Prop::BackColor, ui::Prop::ForeColor,
          ui::Prop::Font,     ui::Prop::Alignment, ui::Prop::Checkable, ui::Prop::Checked,
          ui::Prop::Interval, ui::Prop::ToolTip,   ui::Prop::Enabled,   ui::Prop::Shortcut,
          ui::Prop::Visible})
        apply(p);
    nameChanged();
}

void View::flush() {
    showHeldBack();
    if (!nameDue_)
        return;
    nameDue_ = false;
    if (!names_)
        return;
    if (const auto name = names_->of(control_))
        showName(*name);
    if (const auto description = names_->descriptionOf(control_))
        if (QWidget* w = widget(); w && w->accessibleDescription() != *description)
            w->setAccessibleDescription(*description);
}

void View::nameChanged() {
    nameDue_ = true;
    if (dispatch_.busy())
        dispatch_.later(*this);
    else
        flush();
}

void View::showName(const QString& name) {
    // An unchanged name is not set again, which spares assistive technology a needless change
    // event.
    if (QWidget* w = widget(); w && w->accessibleName() != name)
        w->setAccessibleName(name);
}

// True means the property is dealt with and the caller's apply can stop.
bool View::applyCommon(ui::Prop prop) {
    QWidget* w = widget();
    if (!w)
        return false;
    switch (prop) {
    case ui::Prop::Geometry:
        w->setGeometry(toPixels(control_.left()), toPixels(control_.top()),
                       toPixels(control_.width()), toPixels(control_.height()));
        return true;
    case ui::Prop::Visible: w->setVisible(control_.visible()); return true;
    case ui::Prop::Enabled: w->setEnabled(control_.enabled()); return true;
    case ui::Prop::ToolTip: w->setToolTip(control_.toolTip()); return true;
    default: return false;
    }
}

bool View::filter(QObject*, QEvent*) {
    return false;
}

bool View::eventFilter(QObject* watched, QEvent* event) {
    if (detached_)
        return QObject::eventFilter(watched, event);
    return filter(watched, event) || QObject::eventFilter(watched, event);
}

} // namespace binding
