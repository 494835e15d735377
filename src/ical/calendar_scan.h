#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of an .ics file as the reader takes them. The calendar library drops a property it
// cannot read without a word and names no line, so the file's form is checked here first, with
// the number of each line as the file stores it.
namespace ical {

struct ScannedFile {
    // The content lines, unfolded, in UTF-8, without their line breaks.
    QList<QByteArray> lines;
    // For each content line, the number (from 1) of the stored line it starts on.
    QList<int> lineNumbers;
    // The first damaged line's number and what is wrong with it; 0 when the form is sound.
    int damagedLine = 0;
    QString why;
    // The file held no UTF-8 sequence and was read as Latin-1.
    bool latin1 = false;
};

// Damaged is: no VCALENDAR, BEGIN and END that do not pair, a line that is not
// NAME[;params]:value once unfolded, bytes that are not UTF-8 in a file that holds UTF-8. A file
// with bytes above 127 of which none forms a UTF-8 sequence is read as Latin-1.
ScannedFile scanLines(const QByteArray& bytes);

} // namespace ical
