/*
 * Forms note names, reads them back into dates, and settles what a note file holds and whether it
 * fits a byte limit. noteDate takes only the spelling noteNameOf gives a day, so one day has one
 * name. noteFits counts the line end that noteFileText would add, so the two must change together.
 */
#include "notes/note_names.h"

#include "app/captions.h"
#include "app/year_range.h"
#include "io/code_page.h"
#include "io/text_file.h"

namespace notes {

QString noteName(const QString& yearText, int listIndex, const QString& dayCaption) {
    // The index counts from 0: "2024", 0 and "5" give "24-1-5".
    return yearText.right(2) + QLatin1Char('-') + QString::number(listIndex + 1) +
           QLatin1Char('-') + dayCaption;
}

QString selectedDayName(const QString& yearText, const QString& frameCaption) {
    const qsizetype dash = frameCaption.indexOf(QLatin1Char('-'));
    return yearText.right(2) + QLatin1Char('-') +
           (dash < 0 ? frameCaption : frameCaption.mid(dash + 1));
}

bool daySelected(const QString& frameCaption) {
    return frameCaption.startsWith(app::notesCaptionFor(QString()));
}

QString noteFileText(const QString& text) {
    return text.endsWith(io::kCrLf) ? text : text + io::kCrLf;
}

bool noteFits(const QString& text, qsizetype limit) {
    const qsizetype end = text.endsWith(io::kCrLf) ? 0 : io::kCrLf.size();
    const int most = io::maxBytesPerChar(io::codePage());
    if (text.size() > limit)
        return false;
    // With 3 bytes at most per character and a limit of 100, 30 characters without a line end need
    // at most 92 and pass unencoded; 33 could need 101 and are encoded.
    if (text.size() * most + end <= limit)
        return true;
    return most > 1 && io::encode(text).size() + end <= limit;
}

QDate noteDate(QStringView name) {
    // YY-M-D, digits alone, without leading zeros in M and D.
    const auto number = [](QStringView part, qsizetype least, qsizetype most) {
        if (part.size() < least || part.size() > most)
            return -1;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
        // A least length of 1 marks month and day: "05" is refused there but stands as a year.
        if (part.size() > 1 && part.size() < 3 && least == 1 && part.at(0) == QLatin1Char('0'))
            return -1;
        return part.toInt();
    };
    const qsizetype first = name.indexOf(QLatin1Char('-'));
    const qsizetype second = first < 0 ? -1 : name.indexOf(QLatin1Char('-'), first + 1);
    if (first < 0 || second < 0)
        return {};
    const int yy = number(name.first(first), 2, 2);
    const int m = number(name.sliced(first + 1, second - first - 1), 1, 2);
    // Takes all that follows the second dash, so "24-1-5-2" fails on the dash in "5-2".
    const int d = number(name.sliced(second + 1), 1, 2);
    if (yy < 0 || m < 1 || d < 1)
        return {};
    const int year = 2000 + yy;
    if (year < app::kFirstYear || year > app::kLastYear)
        return {};
    const QDate day(year, m, d);
    return day.isValid() ? day : QDate();
}

QString noteNameOf(const QDate& day) {
    return noteName(QString::number(day.year()), day.month() - 1, QString::number(day.day()));
}

} // namespace notes
