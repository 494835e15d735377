#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Note names and the content of note files.
namespace notes {

// YY-M-D: the year text's last two characters (the whole text when shorter), the month number
// (list index + 1) and the day cell's caption as it stands.
QString noteName(const QString& yearText, int listIndex, const QString& dayCaption);
// The day a note name stands for, of the years the calendar shows; none for any other name
// (a leading zero, a day the month lacks, a year outside the range).
QDate noteDate(QStringView name);
// The note name of a day, as the notes panel forms it.
QString noteNameOf(const QDate& day);

// The name of the day the notes panel has selected: the year digits, "-", and the part of the
// frame caption after its first "-" (the whole caption when it has none).
QString selectedDayName(const QString& yearText, const QString& frameCaption);

// Whether the frame caption names a selected day rather than the bare "Notes".
bool daySelected(const QString& frameCaption);

// What a note file holds for a note text: the text ending in one line break. A text that
// already ends in CR LF, as every loaded note does, is kept as it is, so loading and storing
// again does not grow the note.
QString noteFileText(const QString& text);

// Whether a note text's file (noteFileText) stays within `limit` bytes, the most the program
// reads: told from the text's length alone in a one-byte code page, as every key asks it; the
// text is encoded only in a code page of longer characters, and only near the limit.
bool noteFits(const QString& text, qsizetype limit);

} // namespace notes
