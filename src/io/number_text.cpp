#include "io/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace io {

std::optional<double> toNumber(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^ *([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?) *$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> toPlainNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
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
