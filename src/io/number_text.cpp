#include "io/number_text.h"

#include <cmath>

namespace io {
namespace {

bool digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The end of a decimal standing at `at`: digits with an optional point and more digits, or a
// point and at least one digit. -1 when none stands there.
qsizetype decimalEnd(QStringView t, qsizetype at) {
    qsizetype i = at;
    while (i < t.size() && digit(t[i]))
        ++i;
    const bool whole = i > at;
    if (i < t.size() && t[i] == u'.') {
        const qsizetype point = i++;
        while (i < t.size() && digit(t[i]))
            ++i;
        if (!whole && i == point + 1)
            return -1;
    } else if (!whole) {
        return -1;
    }
    return i;
}

std::optional<double> finite(QStringView t) {
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> toNumber(const QString& text) {
    // Blanks around, a sign, a decimal, an exponent: read by hand, as the start reads several.
    const QStringView t(text);
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    i = decimalEnd(t, i);
    if (i < 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < t.size() && (t[e] == u'+' || t[e] == u'-'))
            ++e;
        const qsizetype digits = e;
        while (e < t.size() && digit(t[e]))
            ++e;
        if (e == digits)
            return std::nullopt;
        i = e;
    }
    const qsizetype end = i;
    while (i < t.size() && t[i] == u' ')
        ++i;
    if (i != t.size())
        return std::nullopt;
    return finite(t.sliced(start, end - start));
}

std::optional<double> toPlainNumber(const QString& text) {
    if (decimalEnd(text, 0) != text.size())
        return std::nullopt;
    return finite(text);
}

long long roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    double r = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        r = lower + 1.0;
    if (r > 9.0e18)
        return 9'000'000'000'000'000'000LL;
    if (r < -9.0e18)
        return -9'000'000'000'000'000'000LL;
    return static_cast<long long>(r);
}

} // namespace io
