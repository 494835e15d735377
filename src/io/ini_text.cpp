/*
 * Turns the lines of a preferences text into a sorted map and back. Both ways lean on the slash
 * that joins section and key: parsing refuses it inside either name, and formatting splits a map
 * key at its first one. Comments are not kept, so a round trip drops them.
 */
#include "io/ini_text.h"

namespace io {

IniReading parseIni(const QStringList& lines) {
    IniReading reading;
    QString section;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.endsWith(QLatin1Char(']')) ? line.mid(1, line.size() - 2).trimmed()
                                                      : QString();
            // An unclosed "[ui" has left section empty, so it ends the reading just as "[]" does;
            // values read before it stay in the result.
            if (section.isEmpty() || section.contains(QLatin1Char('/'))) {
                reading.damaged = true;
                return reading;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (key.isEmpty() || key.contains(QLatin1Char('/'))) {
            reading.damaged = true;
            return reading;
        }
        // The first '=' splits: "a=b=c" gives key "a" and value "b=c". A key given twice keeps its
        // last value.
        reading.values.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                              line.mid(eq + 1).trimmed());
    }
    return reading;
}

QStringList formatIni(const IniValues& values) {
    QStringList lines;
    // The keys without a section must come before the first section line.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.key().contains(QLatin1Char('/')))
            lines.append(it.key() + QLatin1Char('=') + it.value());
    QString section;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString keySection = it.key().left(slash);
        // The map sorts by whole key, so one section's keys stand together and its header is
        // written once.
        if (keySection != section) {
            if (!lines.isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + keySection + QLatin1Char(']'));
            section = keySection;
        }
        lines.append(it.key().mid(slash + 1) + QLatin1Char('=') + it.value());
    }
    return lines;
}

} // namespace io
