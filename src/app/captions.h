#pragma once

#include <QString>

// Captions that more than one part of the program writes or reads.
namespace app {

// The notes panel's frame: "Notes" while no day is selected, "Notes: " and the note name of the
// selected day otherwise.
inline const QString kNotesCaption = QStringLiteral("Notes");
inline QString notesCaptionFor(const QString& noteName) {
    return kNotesCaption + QStringLiteral(": ") + noteName;
}

// The start-at-logon button: what it does next. The settings keep its first letter.
inline const QString kAddToStartup = QStringLiteral("Add to Startup");
inline const QString kEraseStartup = QStringLiteral("Erase Startup");
// Its tooltip, and the one it shows while the system has switched the registration off.
inline const QString kStartupToolTip =
    QStringLiteral("Program will start minimized on windows startup");
inline const QString kStartupSwitchedOffToolTip =
    QStringLiteral("Windows has switched this off: Task Manager > Startup apps");

// The font size box's tooltip; the appearance adds to it when the size is out of range.
inline const QString kFontSizeToolTip = QStringLiteral("Wont show in example");

} // namespace app
