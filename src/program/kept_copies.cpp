/*
 * Names the copies kept beside the folder's files, recognises them and reads them back, working on
 * strings and lines alone with no access to the disk. For a kept file, recoveredFile undoes
 * recoveryCopyName, as readScheduleCopy undoes scheduleCopyText for a schedule's contents. A name
 * or text that does not fit its pattern gives nothing rather than an error.
 */
#include "program/kept_copies.h"

#include "io/text_file.h"

#include <QRegularExpression>

namespace program {
namespace {

const QString kUnsaved = QStringLiteral(".unsaved");

bool keptFile(const QString& name) {
    return name == QStringLiteral("today.sch") || name == QStringLiteral("repeat.sch") ||
           (!name.isEmpty() && !name.contains(QLatin1Char('.')));
}

QString joinedLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + io::kCrLf;
    return text;
}

} // namespace

QString recoveryCopyName(const QString& file, int n) {
    return n <= 1 ? file + kUnsaved : file + QStringLiteral(".%1").arg(n) + kUnsaved;
}

std::optional<QString> recoveredFile(const QString& name) {
    if (!name.endsWith(kUnsaved))
        return std::nullopt;
    QString base = name.chopped(kUnsaved.size());
    // The copy's number comes off as well: "16-8-16.2.unsaved" leaves "16-8-16.2", then "16-8-16".
    // In "today.sch" the extension is not digits, so it stays.
    static const QRegularExpression numbered(QStringLiteral("\\.[0-9]+$"));
    const QRegularExpressionMatch m = numbered.match(base);
    if (m.hasMatch())
        base.chop(m.capturedLength());
    if (!keptFile(base))
        return std::nullopt;
    return base;
}

std::optional<QString> conflictOriginal(const QString& name) {
    static const QRegularExpression syncthing(
        QStringLiteral("^(.+)\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}(\\.[^.]*)?$"));
    static const QRegularExpression conflicted(
        QStringLiteral("^(.+?) \\((?:[^()]* )?conflicted copy[^()]*\\)(\\.[^.]*)?$"));
    // The server's version of a note changed here and on the calendar server at once.
    static const QRegularExpression caldav(
        QStringLiteral("^(.+)\\.caldav-conflict-[0-9]{8}-[0-9]{6}()$"));
    for (const QRegularExpression* re : {&syncthing, &conflicted, &caldav}) {
        const QRegularExpressionMatch m = re->match(name);
        // Group 2 is the extension, empty when there is none: "today (conflicted copy 1).sch"
        // gives "today.sch".
        if (m.hasMatch())
            return m.captured(1) + m.captured(2);
    }
    return std::nullopt;
}

bool looksLikeNoteName(const QString& name) {
    static const QRegularExpression note(QStringLiteral("^[0-9]{2}-[0-9]{1,2}-[0-9]{1,2}$"));
    return note.match(name).hasMatch();
}

QString scheduleCopyText(const ScheduleCopy& copy) {
    const QStringList activities = io::splitLines(copy.activities);
    // The count tells a reader where the activities end and the times begin.
    return copy.what + io::kCrLf + QString::number(activities.size()) + io::kCrLf +
           joinedLines(activities) + joinedLines(io::splitLines(copy.times));
}

std::optional<ScheduleCopy> readScheduleCopy(const QStringList& lines) {
    if (lines.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int count = lines[1].toInt(&ok);
    // The count must fit the lines after the first two: of five lines, a count of 2 leaves two
    // activities and one time, and a count of 4 is refused.
    if (!ok || count < 0 || count > lines.size() - 2)
        return std::nullopt;
    return ScheduleCopy{lines[0], joinedLines(lines.mid(2, count)),
                        joinedLines(lines.mid(2 + count))};
}

} // namespace program
