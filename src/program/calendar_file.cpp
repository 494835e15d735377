/*
 * Writes the folder's activities as an iCalendar file, either once to a path the user picks or as
 * a published file kept current among the data files. Both ways get their bytes from
 * folderCalendar. Publishing is delayed: a save or a new day sets the countdown k.due,
 * keepCalendarPublished lowers it on each call, and publishCalendar writes when it runs out. A
 * negative k.due means nothing is waiting.
 */
#include "program/calendar_file.h"

#include "app/form1.h"
#include "app/messages.h"
#include "io/file_error.h"
#include "io/text_file.h"

#include <QDir>
#include <QTimeZone>

namespace program {
namespace {

using app::Form1;

const QString kExportTitle = QStringLiteral("Export to iCalendar");
const QString kPublishTitle = QStringLiteral("Publish Calendar File");

void tellPublishFailure(Form1& f, CalendarKeeper& k, const QString& why) {
    // Publishing repeats by itself, so a lasting failure is told once; turning the option on again
    // clears the mark.
    if (k.failureTold)
        return;
    k.failureTold = true;
    f.services.messageBox(
        QStringLiteral("%1 could not be kept current:\n%2").arg(kPublishedFileName, why),
        kPublishTitle, ui::MessageButtons::Ok);
}

} // namespace

bool publishOn(const Form1& f) {
    return f.preferences.flag(kPublishKey, false);
}

// Returns the file's bytes, or nothing with the reason in failure. The report is filled along the
// way, by the reading and by the mapping.
std::optional<QByteArray> folderCalendar(Form1& f, CalendarKeeper& k, bool published,
                                         MappingReport& report, QString& failure) {
    const ical::Engine* engine = k.module.engine();
    if (!engine) {
        failure = QStringLiteral("The iCalendar module could not be loaded:\n") + k.module.why();
        return std::nullopt;
    }
    FolderSource source = readFolder(f, report);
    source.folderId = folderId(f);
    source.version = QStringLiteral(DAYLOOM_VERSION);
    source.published = published;
    source.zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!engine->knowsZone(source.zone)) {
        // A zone the calendar data does not hold (a system without zone names): the times are
        // the wall clock of UTC then, which every reader knows.
        source.zone = QStringLiteral("UTC");
    }
    const QByteArray bytes = engine->write(mapFolder(source, report));
    // An empty result is the engine's sign of failure, so callers never get empty bytes to write.
    if (bytes.isEmpty()) {
        failure = QStringLiteral("The time zone %1 is not known to the iCalendar module.")
                      .arg(source.zone);
        return std::nullopt;
    }
    return bytes;
}

void exportCalendar_Click(Form1& f, CalendarKeeper& k) {
    const QString path =
        f.services.saveFileName(kExportTitle, QDir::homePath() + QStringLiteral("/dayloom.ics"),
                                QStringLiteral("iCalendar files (*.ics)"));
    if (path.isEmpty())
        return;
    MappingReport report;
    QString failure;
    const auto bytes = folderCalendar(f, k, false, report, failure);
    if (!bytes) {
        f.services.messageBox(failure, kExportTitle, ui::MessageButtons::Ok);
        return;
    }
    try {
        io::writeFile(path, QString::fromUtf8(*bytes), io::Encoding::Utf8);
    } catch (const io::FileError& e) {
        f.services.messageBox(QStringLiteral("%1 could not be written:\n%2")
                                  .arg(QDir::toNativeSeparators(path), e.description()),
                              kExportTitle, ui::MessageButtons::Ok);
        return;
    }
    f.services.messageBox(
        QStringLiteral("Written to %1:\n%2").arg(QDir::toNativeSeparators(path), report.words()),
        kExportTitle, ui::MessageButtons::Ok);
}

bool publishCalendar(Form1& f, CalendarKeeper& k) {
    // Cleared first, as this run covers whatever change was waiting.
    k.due = -1;
    MappingReport report;
    QString failure;
    const auto bytes = folderCalendar(f, k, true, report, failure);
    if (!bytes) {
        tellPublishFailure(f, k, failure);
        return false;
    }
    const QString path = f.dataFile(kPublishedFileName);
    // Not null here: folderCalendar gives bytes only when the engine is loaded.
    const ical::Engine* engine = k.module.engine();
    QByteArray present;
    try {
        present = io::readFileBytes(path);
    } catch (const io::FileError&) {
        // Missing or unusable: written anew (a folder or a link there fails the write below).
    }
    // Another computer's equal file stays as it is: rewriting it would only give the sync
    // program two versions of one meaning.
    if (!present.isEmpty() && engine->meaning(present) == engine->meaning(*bytes))
        return true;
    try {
        io::writeFile(path, QString::fromUtf8(*bytes), io::Encoding::Utf8);
    } catch (const io::FileError& e) {
        tellPublishFailure(f, k, e.description());
        return false;
    }
    return true;
}

void publishCalendar_Click(Form1& f, CalendarKeeper& k) {
    const bool on = !publishOn(f);
    f.preferences.setFlag(kPublishKey, on);
    f.publishCalendar.setChecked(on);
    if (on) {
        // Turning the option on publishes at once, without the countdown, and lets a failure be
        // told again.
        k.failureTold = false;
        publishCalendar(f, k);
    } else {
        k.due = -1;
    }
}

void calendarSourceSaved(Form1& f, CalendarKeeper& k) {
    // Each save starts the countdown afresh, so a burst of saves ends in one publishing.
    if (publishOn(f))
        k.due = kPublishAfterTicks;
}

void calendarDayRenewed(Form1& f, CalendarKeeper& k) {
    const QDate today = f.services.now().date();
    // The first call only notes the day, as k.day is not valid yet; a later call on another date
    // starts the countdown.
    const bool renewal = k.day.isValid() && k.day != today;
    k.day = today;
    if (renewal && publishOn(f))
        k.due = kPublishAfterTicks;
}

void keepCalendarPublished(Form1& f, CalendarKeeper& k) {
    // The menu's check mark follows the preference on each call, even when nothing is waiting.
    f.publishCalendar.setChecked(publishOn(f));
    if (k.due < 0)
        return;
    // A countdown of 3 goes to 2, then 1, and publishes on the third call.
    if (--k.due > 0)
        return;
    // Asked again at the end: if the option went off during the countdown, the waiting publishing
    // is dropped.
    if (publishOn(f))
        publishCalendar(f, k);
    k.due = -1;
}

} // namespace program
