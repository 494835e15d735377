#pragma once

#include "io/ini_text.h"
#include "ui/control.h"

#include <QString>

namespace app {

// What the program keeps beyond the twelve lines of the settings file: options and places,
// each under a key "section/key" of the preferences file. The part that owns an option names
// its key and its default; a key this program does not know is kept as it was read, so a newer
// copy of the program sharing the folder loses nothing.
class Preferences final {
public:
    const io::IniValues& values() const { return values_; }
    // Replaces every value, as after reading the file; raises nothing.
    void assign(io::IniValues values) { values_ = std::move(values); }

    // "true" or "false"; anything else reads as the fallback.
    bool flag(const QString& key, bool fallback) const;
    // A whole number from min to max; anything else reads as the fallback.
    int number(const QString& key, int fallback, int min, int max) const;
    QString text(const QString& key, const QString& fallback = {}) const;

    // Each setter raises changed once when the stored value changes.
    void setFlag(const QString& key, bool value);
    void setNumber(const QString& key, int value);
    // A line break would end the value's line: it is stored as a blank.
    void setText(const QString& key, const QString& value);
    void remove(const QString& key);

    // Set by the program: keeps the file up to date.
    ui::Handler changed;
    // False for a run whose file was damaged and could not be kept aside: it is not written
    // over then.
    bool fileMayBeReplaced = true;

private:
    void store(const QString& key, const QString& value);
    io::IniValues values_;
};

// The preferences file in the data folder. It has an extension, so it is never taken for a note.
inline const QString kPreferencesFileName = QStringLiteral("dayloom.ini");

} // namespace app
