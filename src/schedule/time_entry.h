#pragma once

#include <QString>

// The filter that shapes what is typed into a time column into lines of HH:MM.
namespace schedule {

struct TimeKey {
    enum class Action {
        Discard, // the character never reaches the box
        PassOn,  // the box handles it as it always does (Backspace, Enter)
        Insert,  // the filter has put the digit in: the box takes text and caret, not the key
    };
    Action action = Action::Discard;
    QString text;
    int caret = 0;

    bool operator==(const TimeKey&) const = default;
};

// Judges one typed character against the box's text and caret (a line break counts as two
// characters). A selection is not looked at: the digit goes in at the caret.
TimeKey filterTimeKey(const QString& text, int caret, int charCode);

} // namespace schedule
