#include "program/copy_offers.h"

#include "app/day_facts.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/year_range.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/own_writes.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "program/kept_copies.h"
#include "schedule/repeat_file.h"
#include "schedule/today_file.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace program {
namespace {

using app::Form1;

// The data folder's files that may be kept or conflict copies, by name, matching filters when
// there are any. A name of digits and dashes alone (a note's) is neither, so a folder of many
// notes is read by name only, without a look at each file and without a string per note.
// The listing may be handed in, so that one start reads the folder once.
// A name that is not UTF-8 is given as shown (escaped), its bytes kept in raw under that text
// when raw is given.
// The filters are matched as the folder's wildcards are (any case), each made once: "*word*" by
// a plain search, any other as one pattern, never one per name.
class NameFilters final {
public:
    explicit NameFilters(const QStringList& filters) {
        for (const QString& filter : filters)
            for (const QString& one : QDir::nameFiltersFromString(filter)) {
                const QStringView inner = QStringView(one).sliced(1).chopped(1);
                if (one.size() > 2 && one.startsWith(u'*') && one.endsWith(u'*') &&
                    !inner.contains(u'*') && !inner.contains(u'?') && !inner.contains(u'['))
                    words_.append(inner.toString());
                else
                    patterns_.emplace_back(QRegularExpression::wildcardToRegularExpression(one),
                                           QRegularExpression::CaseInsensitiveOption);
            }
    }
    bool match(const QString& name) const {
        return std::any_of(
                   words_.begin(), words_.end(),
                   [&](const QString& w) { return name.contains(w, Qt::CaseInsensitive); }) ||
               std::any_of(patterns_.begin(), patterns_.end(),
                           [&](const QRegularExpression& p) { return p.match(name).hasMatch(); });
    }

private:
    QStringList words_;
    std::vector<QRegularExpression> patterns_;
};

QStringList folderNames(const Form1& f, const QStringList& filters = {},
                        const QByteArray* listing = nullptr,
                        QHash<QString, QByteArray>* raw = nullptr) {
    const QByteArray read = listing ? *listing : io::fileNames(f.services.dataFolder());
    const NameFilters wanted(filters);
    QStringList names;
    io::forEachName(read, [&](QByteArrayView name) {
        if (std::all_of(name.begin(), name.end(),
                        [](char c) { return c == '-' || (c >= '0' && c <= '9'); }))
            return;
        const bool text = io::nameIsText(name);
        const QString shown = text ? QString::fromUtf8(name) : io::shownName(name);
        if (filters.isEmpty() || wanted.match(shown)) {
            names.append(shown);
            if (!text && raw)
                raw->insert(shown, name.toByteArray());
        }
    });
    names.sort();
    return names;
}

// A name as a box shows it: a long one keeps its start and its end, so the box fits the screen
// and still tells which file it is.
QString boxName(const QString& name) {
    constexpr qsizetype kKept = 30;
    if (name.size() <= 2 * kKept + 1)
        return name;
    return name.left(kKept) + QChar(0x2026) + name.right(kKept);
}

bool aSchedule(const QString& file) {
    return file == schedule::kTodayFileName || file == schedule::kRepeatFileName;
}

// The text of a file as the note box takes it.
QString noteText(const QString& path) {
    QString text;
    try {
        io::LineReader reader(path);
        notes::readNoteLines(reader, [&text](const QString& line) { text += line; });
    } catch (const io::FileError&) {
    }
    return text;
}

QStringList fileLines(const QString& path) {
    try {
        io::LineReader reader(path);
        return reader.readRemaining();
    } catch (const io::FileError&) {
        return {};
    }
}

void setColumns(ui::TextBox& a, ui::TextBox& b, const QString& ta, const QString& tb) {
    a.setText(ta);
    b.setText(tb);
}

QString fileWords(const QString& file) {
    if (file == schedule::kTodayFileName)
        return QStringLiteral("today's schedule");
    if (file == schedule::kRepeatFileName)
        return QStringLiteral("the repeating schedule");
    return QStringLiteral("the note for ") + noteWords(file);
}

} // namespace

void CopyOffers::markConflicts() {
    QSet<QString> originals;
    for (const QString& name : conflicts_)
        if (const auto original = conflictOriginal(name))
            originals.insert(*original);
    for (int n = 1; n <= app::kDayCells; ++n) {
        ui::Label& cell = f_.dayCell(n);
        const bool has = !cell.caption().isEmpty() &&
                         originals.contains(notes::noteName(f_.Text1.text(), f_.Combo1.listIndex(),
                                                            cell.caption()));
        cell.setCornerMark(has);
        cell.setToolTip(has ? QStringLiteral("A sync program kept another version of this note")
                            : QString());
    }
}

void CopyOffers::scanConflicts(const QByteArray* listing) {
    conflicts_.clear();
    for (const QString& name : folderNames(f_, {QStringLiteral("*conflict*")}, listing, &rawNames_))
        if (const auto original = conflictOriginal(name); original && looksLikeNoteName(*original))
            conflicts_.append(name);
    markConflicts();
}

// Shows a day's note in the notes panel as a click on its cell does; whether it is shown.
bool CopyOffers::showNoteDay(const QString& name) {
    const QDate day = noteDate(name);
    if (!day.isValid() || day.year() < app::kFirstYear || day.year() > app::kLastYear)
        return false;
    f_.VScroll1.setValue(app::scrollValueForYear(day.year()));
    f_.Combo1.setListIndex(day.month() - 1);
    for (int n = 1; n <= app::kDayCells; ++n)
        if (f_.dayCell(n).caption() == QString::number(day.day())) {
            f_.dayCell(n).click();
            return notes::selectedNoteName(f_) == name;
        }
    return false;
}

// Opens a kept copy in its editor, where it stands unsaved. The editor's own unsaved text is
// asked about first, as before any step that replaces it.
CopyOffers::Opened CopyOffers::openCopy(const QString& name, const QString& file, bool recovery) {
    const QString path = f_.dataFile(name);
    if (aSchedule(file)) {
        const bool today = file == schedule::kTodayFileName;
        EditorDocument& doc = today ? today_ : repeat_;
        const QStringList lines = fileLines(path);
        schedule::Columns c;
        if (recovery) {
            const auto copy = readScheduleCopy(lines);
            if (!copy)
                return Opened::Failed;
            if (!today) {
                const int index = f_.Combo2.items().indexOf(copy->what.mid(1).chopped(1));
                if (index < 0 || !copy->what.startsWith(u'[') || !copy->what.endsWith(u']'))
                    return Opened::Failed;
                // Choosing another weekday asks about the shown one's text.
                f_.Combo2.setListIndex(index);
                if (f_.Combo2.listIndex() != index)
                    return Opened::Refused;
            }
            c = {copy->activities, copy->times};
        } else if (today) {
            try {
                const auto read = schedule::todaysColumns(lines, lines.value(0));
                if (!read)
                    return Opened::Failed;
                c = *read;
            } catch (const io::FileError&) {
                return Opened::Failed;
            }
        } else {
            const auto read =
                weekdaySection(f_, io::encode(lines.join(io::kCrLf)), f_.Combo2.text());
            if (!read)
                return Opened::Failed;
            c = *read;
        }
        if (!doc.mayReplace(true))
            return Opened::Refused;
        if (today)
            setColumns(f_.Text3, f_.Text4, c.activities, c.times);
        else
            setColumns(f_.Text5, f_.Text6, c.activities, c.times);
        if (recovery)
            doc.openedFrom(name);
        return Opened::Yes;
    }
    const QString text = noteText(path);
    // Choosing another day asks about the shown note's text; the day already shown is asked
    // about here.
    const bool shown = notes::selectedNoteName(f_) == file;
    if (shown ? !note_.mayReplace(true) : !showNoteDay(file))
        return shown || note_.modified() ? Opened::Refused : Opened::Failed;
    f_.Text2.setText(text);
    if (recovery)
        note_.openedFrom(name);
    return Opened::Yes;
}

// Offers one kept copy: open it in its editor, delete it, or keep it for later.
void CopyOffers::offer(const QString& name, const QString& file, bool recovery) {
    offered_.insert(name);
    const QString text =
        recovery ? QStringLiteral("Text of %1 that was not saved was kept as %2.\nOpen it in "
                                  "its editor, delete it, or keep it for later?")
                       .arg(fileWords(file), boxName(name))
                 : QStringLiteral("A sync program kept another version of %1 as %2.\nOpen it "
                                  "in its editor, delete it, or keep it for later?")
                       .arg(fileWords(file), boxName(name));
    const auto answer = ask(f_, shared_, text, ui::MessageButtons::OpenDeleteKeep);
    if (answer == ui::MessageResult::Delete) {
        // A name that is no text is deleted by its bytes.
        const auto raw = rawNames_.constFind(name);
        if (raw != rawNames_.cend())
            io::removeListedFile(f_.services.dataFolder(), *raw);
        else
            io::removeFile(f_.dataFile(name));
        if (!recovery)
            scanConflicts();
    } else if (answer == ui::MessageResult::Open &&
               (rawNames_.contains(name) || openCopy(name, file, recovery) == Opened::Failed)) {
        app::showError(
            f_.services,
            QStringLiteral("%1 cannot be opened; it was kept as it is.").arg(boxName(name)));
    }
}

void CopyOffers::keepListing(const QByteArray& listing) {
    keptListing_ = listing;
    keptAt_ = io::ownWriteCount();
}

void CopyOffers::offerKeptCopies(const QByteArray* listing) {
    shared_.offerPending = false;
    const QByteArray kept = std::exchange(keptListing_, QByteArray());
    if (!listing && !kept.isNull() && keptAt_ == io::ownWriteCount())
        listing = &kept;
    for (const QString& name : folderNames(f_, {}, listing, &rawNames_)) {
        if (offered_.contains(name) || f_.isUnloaded())
            continue;
        if (const auto file = recoveredFile(name))
            offer(name, *file, true);
        else if (const auto original = conflictOriginal(name); original && aSchedule(*original))
            offer(name, *original, false);
    }
}

void CopyOffers::offerNoteConflicts() {
    if (notes::selectedNoteName(f_).isEmpty())
        return;
    const QString name = note_.loadedState().key;
    for (const QString& copy : QStringList(conflicts_))
        if (conflictOriginal(copy) == name &&
            (rawNames_.contains(copy) || QFileInfo(f_.dataFile(copy)).isFile()))
            offer(copy, name, false);
}

bool CopyOffers::scheduleConflictWaiting(const QByteArray* listing) const {
    const QStringList names = folderNames(f_, {QStringLiteral("*conflict*")}, listing);
    return std::any_of(names.begin(), names.end(), [this](const QString& name) {
        const auto original = conflictOriginal(name);
        return !offered_.contains(name) && original && aSchedule(*original);
    });
}

void CopyOffers::startLookDue() {
    startLookDue_ = true;
    if (painted_)
        lookAtStart();
}

void CopyOffers::painted() {
    painted_ = true;
    lookAtStart();
}

void CopyOffers::lookAtStart() {
    if (!startLookDue_ || shared_.asking > 0 || f_.isUnloaded())
        return;
    startLookDue_ = false;
    if (beforeLook)
        beforeLook();
    const QByteArray listing = io::fileNames(f_.services.dataFolder());
    scanConflicts(&listing);
    if (f_.visible())
        offerKeptCopies(&listing);
}

} // namespace program
