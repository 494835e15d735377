#pragma once

#include <QString>
#include <QTime>

namespace reminder {

// What one tick of the ticker shows, worked out from the reminder snapshot and the time of day.
struct ReminderLine {
    // The time of day as hh:mm:ss followed by one blank, always nine characters.
    QString clock;
    // Whether a later activity stands in today's time column, its text and the time left to it
    // as hh:mm:ss.
    bool hasNext = false;
    QString activity;
    QString countdown;
    // The caption of the reminder panel and the one of the compact window's line.
    QString panelCaption;
    QString stripCaption;
    // The characters at the end of the panel's caption that tell the time left (" in " and the
    // countdown), none without a next activity; the strip's caption has one blank more.
    int countdownEnd = 0;
};

QString clockText(const QTime& now);

// The next activity is the first time line, in column order, later than the current minute;
// its activity is the activity line at the same position. Only a line of two digits, a colon
// and two digits can be next: anything else (shortened, lengthened, pasted) is passed over and
// the lines after it keep their pairing.
ReminderLine reminderLine(const QString& activities, const QString& times, const QTime& now);

} // namespace reminder
