#pragma once

// The years the calendar shows, and how the year spin button stands for them: its value 0 is
// the last year and its largest value the first.
namespace app {

inline constexpr int kFirstYear = 2003;
inline constexpr int kLastYear = 2099;
inline constexpr int kYearScrollMax = kLastYear - kFirstYear;

constexpr int yearForScrollValue(int value) {
    return kLastYear - value;
}
constexpr int scrollValueForYear(int year) {
    return kLastYear - year;
}

} // namespace app
