/*
 * Holds options as text and converts them at the edge. The readers leave the map untouched and
 * answer unusable text with the caller's fallback; the setters build the text and pass it to
 * store, which stays silent when nothing differs.
 */
#include "app/preferences.h"

namespace app {

bool Preferences::flag(const QString& key, bool fallback) const {
    const QString v = values_.value(key);
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    return fallback;
}

int Preferences::number(const QString& key, int fallback, int min, int max) const {
    bool ok = false;
    const int v = values_.value(key).toInt(&ok);
    // Out of range is not clamped: with min 1 and max 10, "12" gives the fallback, not 10.
    return ok && v >= min && v <= max ? v : fallback;
}

QString Preferences::text(const QString& key, const QString& fallback) const {
    const auto it = values_.constFind(key);
    // A key kept with an empty text returns that empty text; only a missing key gives the
    // fallback.
    return it == values_.cend() ? fallback : *it;
}

void Preferences::setFlag(const QString& key, bool value) {
    store(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::setNumber(const QString& key, int value) {
    store(key, QString::number(value));
}

void Preferences::setText(const QString& key, const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    store(key, v.trimmed());
}

void Preferences::remove(const QString& key) {
    if (values_.remove(key) > 0)
        ui::raise(changed);
}

void Preferences::store(const QString& key, const QString& value) {
    const auto it = values_.constFind(key);
    if (it != values_.cend() && *it == value)
        return;
    values_.insert(key, value);
    ui::raise(changed);
}

} // namespace app
