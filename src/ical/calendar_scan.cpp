/*
 * Checks the form of an .ics file and turns its stored bytes into unfolded UTF-8 content lines.
 * The bytes are split at LF, tested as UTF-8 or converted from Latin-1, joined where a line
 * continues, then walked with a stack that pairs BEGIN with END. The steps depend on this order,
 * because the form of a line can be judged only once it is whole. The first damage met ends the
 * scan and is reported with the number of a stored line.
 */
#include "ical/calendar_scan.h"

#include <QStringDecoder>

#include <utility>
#include <vector>

namespace ical {
namespace {

// The length of the UTF-8 sequence at `i`, 0 when none starts there (a stray byte, an overlong
// or surrogate form, one cut short).
int sequenceAt(const QByteArray& b, qsizetype i) {
    const auto at = [&b](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    int n = 0;
    unsigned min = 0;
    unsigned value = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, value = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > b.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF has the right bit pattern but decodes to 2F, which
    // is below the 80 that two bytes must reach.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return n;
}

// Whether a line is NAME[;PARAM=value[,value]...]:value; the name letters, digits and '-', a
// parameter's value quoted (no quote inside) or free of ';', ':', ',' and quotes.
bool wellFormed(const QByteArray& line) {
    qsizetype i = 0;
    const auto nameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    };
    // Advances the shared index past a name and fails if there was none, so both an empty property
    // name and an empty parameter name are refused.
    const auto name = [&] {
        const qsizetype from = i;
        while (i < line.size() && nameChar(line[i]))
            ++i;
        return i > from;
    };
    if (!name())
        return false;
    while (i < line.size() && line[i] == ';') {
        ++i;
        if (!name() || i >= line.size() || line[i] != '=')
            return false;
        // Entered at '=' and repeated at each ',', so the first step skips that character. In
        // ATTENDEE;MEMBER="a","b":x the loop runs twice and stops at the colon.
        do {
            ++i;
            if (i < line.size() && line[i] == '"') {
                const qsizetype close = line.indexOf('"', i + 1);
                if (close < 0)
                    return false;
                // After a closing quote only ',', ';' or ':' can follow; anything else ends both
                // loops and fails the colon test below.
                i = close + 1;
            } else {
                while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != ',' &&
                       line[i] != '"')
                    ++i;
            }
        } while (i < line.size() && line[i] == ',');
    }
    if (i >= line.size() || line[i] != ':')
        return false;
    // Control characters other than a tab have no place in a content line.
    for (qsizetype k = 0; k < line.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    }
    return true;
}

QByteArray upper(QByteArray b) {
    return b.trimmed().toUpper();
}

} // namespace

ScannedFile scanLines(const QByteArray& stored) {
    ScannedFile out;
    QByteArray bytes = stored;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // The stored lines, ended by LF (a CR before it belongs to the break).
    QList<QByteArray> raw = bytes.split('\n');
    // A file that ends in LF leaves one empty piece after the split, which is no stored line.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QByteArray& l : raw)
        if (l.endsWith('\r'))
            l.chop(1);

    // Returns a copy of the result so far, so a damaged file still carries whatever lines were
    // gathered before.
    const auto damaged = [&out](int number, const QString& why) {
        out.damagedLine = number;
        out.why = why;
        return out;
    };

    // UTF-8, or wholly Latin-1: a file with no UTF-8 sequence at all.
    bool anySequence = false;
    int firstBad = 0;
    for (qsizetype n = 0; n < raw.size(); ++n) {
        const QByteArray& l = raw[n];
        for (qsizetype i = 0; i < l.size();) {
            const int len = sequenceAt(l, i);
            if (len == 0) {
                if (firstBad == 0)
                    firstBad = int(n) + 1;
                // Moves on by one byte so that the rest of the file is still searched for real
                // sequences, which decide between damage and Latin-1.
                ++i;
            } else {
                anySequence = anySequence || len > 1;
                i += len;
            }
        }
    }
    if (firstBad != 0) {
        // A lone E9 in an otherwise ASCII file means Latin-1; the same E9 in a file that also
        // holds C3 A9 is damage on its line.
        if (anySequence)
            return damaged(firstBad, QStringLiteral("bytes that are not UTF-8"));
        out.latin1 = true;
        auto toUtf8 = QStringDecoder(QStringDecoder::Latin1);
        for (QByteArray& l : raw)
            l = QString(toUtf8(l)).toUtf8();
    }

    // Unfolded: a line that begins with a blank or a tab continues the one before.
    for (qsizetype n = 0; n < raw.size(); ++n) {
        const QByteArray& l = raw[n];
        if (!l.isEmpty() && (l[0] == ' ' || l[0] == '\t')) {
            if (out.lines.isEmpty())
                return damaged(int(n) + 1, QStringLiteral("a continued line with no line before"));
            out.lines.last() += l.mid(1);
            continue;
        }
        if (l.trimmed().isEmpty())
            continue;
        out.lines.append(l);
        out.lineNumbers.append(int(n) + 1);
    }

    // The components still open, innermost last, each with the line of its BEGIN so that one left
    // unclosed can be named.
    std::vector<std::pair<QByteArray, int>> open;
    bool sawCalendar = false;
    for (qsizetype k = 0; k < out.lines.size(); ++k) {
        const QByteArray& l = out.lines[k];
        const int number = out.lineNumbers[k];
        if (!wellFormed(l))
            return damaged(number, QStringLiteral("a line that is not NAME:value"));
        const qsizetype colon = l.indexOf(':');
        const QByteArray name = upper(l.left(colon));
        const QByteArray value = upper(l.mid(colon + 1));
        if (name == "BEGIN") {
            if (open.empty() && value != "VCALENDAR")
                return damaged(number,
                               QStringLiteral("%1 outside a VCALENDAR").arg(QString::fromUtf8(l)));
            sawCalendar = sawCalendar || value == "VCALENDAR";
            open.emplace_back(value, number);
        } else if (name == "END") {
            // The END must name the innermost open component, so overlapping components are
            // refused as well as stray ends.
            if (open.empty() || open.back().first != value)
                return damaged(
                    number,
                    open.empty()
                        ? QStringLiteral("%1 with no BEGIN").arg(QString::fromUtf8(l))
                        : QStringLiteral("%1 where END:%2 belongs")
                              .arg(QString::fromUtf8(l), QString::fromUtf8(open.back().first)));
            open.pop_back();
        } else if (open.empty()) {
            return damaged(number, QStringLiteral("a line outside a VCALENDAR"));
        }
    }
    if (!open.empty())
        return damaged(
            open.back().second,
            QStringLiteral("BEGIN:%1 that never ends").arg(QString::fromUtf8(open.back().first)));
    // Content outside a calendar has been reported by now, so this is reached only if there were
    // no content lines at all.
    if (!sawCalendar)
        return damaged(1, QStringLiteral("no VCALENDAR"));
    return out;
}

} // namespace ical
