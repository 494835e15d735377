#include "binding/dispatch.h"

#include "io/file_error.h"
#include "ui/control.h"
#include "ui/services.h"

namespace binding {

void Dispatch::report(const std::exception& e) noexcept {
    try {
        QString text;
        if (const auto* file = dynamic_cast<const io::FileError*>(&e))
            text = file->numberedLine();
        else if (const auto* invalid = dynamic_cast<const ui::InvalidValue*>(&e))
            text = io::FileError(invalid->number()).numberedLine();
        else
            text = QString::fromUtf8(e.what());
        services_.messageBox(text, QStringLiteral("Error"), ui::MessageButtons::Ok);
    } catch (...) {
        // The report itself failed: there is nothing left to tell the user with.
    }
}

} // namespace binding
