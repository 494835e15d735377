/*
 * Works out a month's length, the date text and weekday of its first day, and the captions of its
 * day cells. The captions can be had in two ways: numbered from the first cell by dayNumbers() and
 * then shifted by alignMonthStart(), or placed directly by monthCaptions(). The functions share no
 * state.
 */
#include "calendar/month_grid.h"

#include <QDate>

namespace calendar {

bool leapByYearDigits(const QString& yearText) {
    bool ok = false;
    // "2024" gives 24, which divides by 4; an ending that is no number counts as no leap year.
    const int digits = yearText.right(2).toInt(&ok);
    return ok && digits % 4 == 0;
}

int monthLength(int listIndex, bool leap) {
    switch (listIndex) {
    case 1: return leap ? 29 : 28;
    case 3:
    case 5:
    case 8:
    case 10: return 30;
    // An index outside 0 to 11, such as -1, gets 31 as well.
    default: return 31;
    }
}

QString monthStartText(const QString& yearText, int listIndex) {
    return yearText + QLatin1Char('-') + QString::number(listIndex + 1) + QStringLiteral("-01");
}

QDate dateOfText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool okYear = false, okMonth = false, okDay = false;
    const QDate date(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    if (!okYear || !okMonth || !okDay || !date.isValid())
        return {};
    return date;
}

std::optional<int> weekdayOfDateText(const QString& text) {
    const QDate date = dateOfText(text);
    if (!date.isValid())
        return std::nullopt;
    return date.dayOfWeek();
}

MonthCaptions dayNumbers(int length) {
    return monthCaptions(1, length);
}

MonthCaptions alignMonthStart(MonthCaptions captions, int weekday) {
    // With the 1st on a Wednesday (3) it stands in cell 3, so cell 7 must show 8 - 3 = 5. Starting
    // from dayNumbers(), where cell 7 shows 7, that takes two shifts.
    const QString stop = QString::number(8 - weekday);
    for (int shifts = 0; shifts < app::kDayCells - 1 && captions[6] != stop; ++shifts) {
        // Runs downwards so that each caption is copied before it is overwritten. The 38th cell
        // then holds the old 37th, which is what goes round to the first.
        for (int n = app::kDayCells - 1; n >= 1; --n)
            captions[n] = captions[n - 1];
        captions[0] = captions[app::kDayCells - 1];
    }
    return captions;
}

MonthCaptions monthCaptions(int weekday, int length) {
    MonthCaptions captions;
    for (int d = 1; d <= length; ++d) {
        // The furthest case, 31 days from a Sunday, ends in cell 31 + 7 - 1 = 37.
        const int cell = d + weekday - 1;
        if (cell >= 1 && cell <= app::kDayCells - 1)
            captions[cell - 1] = QString::number(d);
    }
    return captions;
}

} // namespace calendar
