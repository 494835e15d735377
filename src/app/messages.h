#pragma once

#include <QSet>
#include <QString>

namespace ui {
class Services;
}

namespace app {

// The title of every box that tells of a failure.
inline const QString kErrorTitle = QStringLiteral("Error");

// A failure the user is told of: a message box titled "Error" with an OK button.
void showError(ui::Services& services, const QString& text);

// A write the user did not ask for (an option changed, the settings kept while the program
// runs) fails again at every try while its cause lasts (a full disk, a folder that cannot be
// written): each file's failure of one kind, its error number, is told in a box once, and a
// success for the file lets the next failure be told again.
class FailureNotices final {
public:
    // Shows text with showError unless this failure of the file was told since its last
    // success.
    void failed(ui::Services& services, const QString& file, int number, const QString& text);
    void succeeded(const QString& file);

private:
    QSet<QString> told_;
};

} // namespace app
