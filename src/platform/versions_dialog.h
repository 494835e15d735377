#pragma once

#include "ui/services.h"

#include <QString>

#include <vector>

class QWidget;

namespace platform {

// The box of a file's earlier versions: the list (time, computer, first line), the chosen one's
// text below it, read only, and the buttons "Restore", the undo of an import when there is one,
// and "Close".
ui::VersionChoice chooseVersion(QWidget* parent, const QString& title,
                                const std::vector<ui::VersionRow>& rows,
                                const QString& undoCaption);

} // namespace platform
