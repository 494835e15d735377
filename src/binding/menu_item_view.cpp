/*
 * Ties a model menu item to either a QMenu or a QAction, chosen once in the constructor from the
 * container and from whether the item has items of its own. Afterwards apply copies model
 * properties to that action, while a triggered action goes the other way, through the dispatch to
 * the model's click. The model stays the authority on the checked state.
 */
#include "binding/menu_item_view.h"

#include "binding/dispatch.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include <algorithm>

namespace binding {
namespace {

// Whether items stand in the item: it is then a submenu.
bool hasItems(const ui::MenuItem& item) {
    // Child items are found by their parent among all the window's controls, so they must be in
    // the model before the view of their parent is built.
    const auto& controls = item.window().controls();
    return std::any_of(controls.begin(), controls.end(), [&](const ui::Control* c) {
        return c->kind() == ui::Kind::MenuItem && c->parent() == &item;
    });
}

} // namespace

// Ampersands of the caption are doubled first, so that the single one put in afterwards is the
// only access key mark: "Save & Exit" with the key E becomes "Save && &Exit".
QString drawnCaption(const QString& caption, QChar accessKey) {
    QString drawn = caption;
    drawn.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (accessKey.isNull())
        return drawn;
    // The exact case is preferred: S in "Paste Special" marks the second word, not the s of
    // "Paste". The other case is tried only when that fails, so D marks the d of "Find".
    qsizetype at = drawn.indexOf(accessKey);
    if (at < 0)
        at = drawn.indexOf(accessKey, 0, Qt::CaseInsensitive);
    // An access key that is itself an ampersand, or not in the caption, is drawn as nothing.
    if (at >= 0 && accessKey != QLatin1Char('&'))
        drawn.insert(at, QLatin1Char('&'));
    return drawn;
}

MenuItemView::MenuItemView(ui::MenuItem& item, QWidget* container, Dispatch& dispatch)
    : View(item, dispatch), item_(item) {
    if (auto* bar = qobject_cast<QMenuBar*>(container)) {
        menu_ = bar->addMenu(drawnCaption(item.caption(), item.accessKey()));
        menu_->setObjectName(item.name());
        action_ = menu_->menuAction();
        return;
    }
    // With a container that is neither a menu bar nor a menu, no action is made and apply does
    // nothing.
    auto* menu = qobject_cast<QMenu*>(container);
    if (!menu)
        return;
    if (hasItems(item)) {
        menu_ = menu->addMenu(drawnCaption(item.caption(), item.accessKey()));
        menu_->setObjectName(item.name());
        action_ = menu_->menuAction();
        return;
    }
    if (item.separatorBefore())
        menu->addSeparator();
    action_ = menu->addAction(drawnCaption(item.caption(), item.accessKey()));
    action_->setObjectName(item.name());
    connect(action_, &QAction::triggered, this, [this] {
        if (detached())
            return;
        {
            // Qt has already toggled a checkable action when it reports the trigger. The model's
            // state is put back before the click runs, so the mark changes only if the model
            // changes it; the inner block ends the signal blocking before the dispatch.
            const QSignalBlocker block(action_);
            action_->setChecked(item_.checked());
        }
        this->dispatch().run([this] { item_.click(); });
    });
}

QWidget* MenuItemView::widget() const {
    return menu_;
}

QWidget* MenuItemView::menuContainer() const {
    return menu_;
}

void MenuItemView::apply(ui::Prop prop) {
    if (!action_)
        return;
    const QSignalBlocker block(action_);
    switch (prop) {
    case ui::Prop::Caption:
    case ui::Prop::Shortcut:
        if (menu_)
            menu_->setTitle(drawnCaption(item_.caption(), item_.accessKey()));
        else
            action_->setText(drawnCaption(item_.caption(), item_.accessKey()));
        // A shortcut is set only on a plain item, as an action that opens a menu has none to
        // trigger.
        if (!menu_)
            action_->setShortcut(QKeySequence(item_.shortcut(), QKeySequence::PortableText));
        break;
    case ui::Prop::Checkable: action_->setCheckable(item_.checkable()); break;
    case ui::Prop::Checked: action_->setChecked(item_.checked()); break;
    case ui::Prop::Enabled: action_->setEnabled(item_.enabled()); break;
    case ui::Prop::Visible: action_->setVisible(item_.visible()); break;
    case ui::Prop::ToolTip:
        if (!item_.toolTip().isEmpty())
            action_->setToolTip(item_.toolTip());
        break;
    default: break;
    }
}

} // namespace binding
