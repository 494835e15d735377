#pragma once

#include "ical/calendar_data.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

// The writer and reader of iCalendar files. Its code, and the library it uses, sit in a module
// loaded the first time a calendar file is made or compared, so a start that makes none never
// loads them.
namespace ical {

// What the module gives. Bumped whenever this interface changes, so a module left from another
// build is refused rather than called wrongly.
inline constexpr int kEngineInterface = 2;

class Engine {
public:
    virtual ~Engine() = default;
    // The calendar as the bytes of an .ics file: UTF-8, CR LF, lines folded at 75 octets, one
    // VTIMEZONE for the calendar's zone. Empty when the zone is unknown to the module.
    virtual QByteArray write(const Calendar& calendar) const = 0;
    // Whether the module has the zone's rules.
    virtual bool knowsZone(const QString& zone) const = 0;
    // What a file means, as comparable bytes: every component and property as parsed, less
    // PRODID, DTSTAMP, LAST-MODIFIED and the VTIMEZONE components. Null for bytes that are no
    // calendar.
    virtual QByteArray meaning(const QByteArray& bytes) const = 0;
    // Reads a file's content lines, unfolded and in UTF-8 (as scanLines gives them). Every
    // property the library cannot make sense of is a damage: `damaged` is then the index of
    // the first line that holds one, and `why` the library's words; -1 when there is none.
    virtual ReadCalendar read(const QList<QByteArray>& lines, int& damaged, QString& why) const = 0;
};

// The module's file name, without the folder.
QString moduleFileName();

// The module, loaded on first use from the first of the folders that holds it. Its entry point
// dayloom_calendar_engine(kEngineInterface, zone data folder or "") gives its engine.
class EngineModule final {
public:
    explicit EngineModule(QStringList folders) : folders_(std::move(folders)) {}
    // Nothing when the module cannot be loaded; why() then says what was tried.
    const Engine* engine();
    QString why() const { return why_; }
    bool loaded() const { return engine_ != nullptr; }

private:
    QStringList folders_;
    QLibrary library_;
    const Engine* engine_ = nullptr;
    bool tried_ = false;
    QString why_;
};

// The folders the program looks in: DAYLOOM_MODULE_DIR when set (a build's tests), the
// installation's module folder relative to the executable's, and the executable's own folder.
QStringList moduleFolders(const QString& applicationFolder);

} // namespace ical
