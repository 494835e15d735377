/*
 * Builds a modal box around a list of versions and returns what the user chose. Selecting a row
 * fills the preview and enables the restore button; the restore and undo buttons write the choice
 * and then close the box. The handlers share the function's local variables by reference, which
 * works because exec() does not return until the box is closed.
 */
#include "platform/versions_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform {

ui::VersionChoice chooseVersion(QWidget* parent, const QString& title,
                                const std::vector<ui::VersionRow>& rows,
                                const QString& undoCaption) {
    QDialog box(parent);
    box.setWindowTitle(title);
    box.setObjectName(QStringLiteral("earlierVersionsBox"));
    auto* layout = new QVBoxLayout(&box);
    auto* list = new QTreeWidget(&box);
    list->setObjectName(QStringLiteral("versions"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(
        {QStringLiteral("Replaced"), QStringLiteral("Computer"), QStringLiteral("First line")});
    list->setAccessibleName(QStringLiteral("Earlier versions"));
    // Items are added in the order of rows and the list is not sorted, so an item's index in the
    // list is also its index in rows.
    for (const ui::VersionRow& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({row.when, row.computer, row.firstLine}));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* preview = new QPlainTextEdit(&box);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setAccessibleName(QStringLiteral("Preview"));
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(list, 1);
    layout->addWidget(preview, 1);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* restore =
        buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("restore"));
    QPushButton* undo = nullptr;
    if (!undoCaption.isEmpty()) {
        undo = buttons->addButton(undoCaption, QDialogButtonBox::ActionRole);
        undo->setObjectName(QStringLiteral("undoImport"));
    }
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    // Stays as constructed when the box is closed or cancelled, and the caller gets it back that
    // way.
    ui::VersionChoice choice;
    QObject::connect(list, &QTreeWidget::currentItemChanged, &box, [&] {
        // With no current item the index is -1, which empties the preview and disables the restore
        // button.
        const int at = list->indexOfTopLevelItem(list->currentItem());
        preview->setPlainText(at >= 0 && at < int(rows.size()) ? rows[std::size_t(at)].preview
                                                               : QString());
        restore->setEnabled(at >= 0);
    });
    // Activating a row goes through the button's click, so it does nothing while the button is
    // disabled.
    QObject::connect(list, &QTreeWidget::itemActivated, restore, &QPushButton::click);
    QObject::connect(restore, &QPushButton::clicked, &box, [&] {
        choice = {ui::VersionChoice::Action::Restore,
                  list->indexOfTopLevelItem(list->currentItem())};
        box.accept();
    });
    if (undo)
        QObject::connect(undo, &QPushButton::clicked, &box, [&] {
            // The undo concerns no single row, hence -1. Its ActionRole makes the button box
            // neither accept nor reject, so the handler closes the box itself.
            choice = {ui::VersionChoice::Action::UndoImport, -1};
            box.accept();
        });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // Disabled before the first row is selected: the handler connected above then enables it and
    // fills the preview. With no rows it stays disabled.
    restore->setEnabled(false);
    if (!rows.empty())
        list->setCurrentItem(list->topLevelItem(0));
    restore->setDefault(true);
    list->setFocus();
    box.resize(640, 480);
    box.exec();
    return choice;
}

} // namespace platform
