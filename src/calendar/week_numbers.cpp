/*
 * Carries one running number through the months and rewrites the same six captions for each, so
 * the last month walked is the one returned.
 */
#include "calendar/week_numbers.h"

#include "calendar/month_grid.h"

namespace calendar {

WeekCaptions weekNumbers(const QString& yearText, int listIndex) {
    const bool leap = leapByYearDigits(yearText);
    WeekCaptions rows;
    int last = 0;
    for (int i = 0; i <= listIndex; ++i) {
        const auto weekday = weekdayOfDateText(monthStartText(yearText, i));
        if (!weekday)
            return {};
        const int f = *weekday;
        // A month that begins on a Monday opens a new row. January 2024 ends in row 5 and February
        // begins on a Thursday, so February starts at 5 again.
        const int r = i == 0 ? 1 : (f == 1 ? last + 1 : last);
        for (int k = 0; k < 4; ++k)
            rows[k] = QString::number(r + k);
        last = r + 3;
        // Only 28 days starting on a Monday fit into four rows.
        if (i == 1 && f == 1 && !leap) {
            rows[4].clear();
        } else {
            last = r + 4;
            rows[4] = QString::number(last);
        }
        const int length = monthLength(i, leap);
        // The sixth row begins at cell 36: 31 days reach it from a Saturday (31 + 6 - 1 = 36), 30
        // days only from a Sunday.
        const bool sixthRow = (length == 31 && f > 5) || (length == 30 && f > 6);
        if (sixthRow) {
            ++last;
            rows[5] = QString::number(last);
        } else {
            rows[5].clear();
        }
    }
    return rows;
}

} // namespace calendar
