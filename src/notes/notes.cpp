#include "notes/notes.h"

#include "app/captions.h"
#include "app/earlier_versions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "notes/note_marks.h"
#include "notes/note_names.h"

#include <optional>

namespace notes {
namespace {

using app::Form1;

void paintNumber(Form1& f, int n, bool hasNote) {
    f.dayFacts.setHasNote(n, hasNote);
    f.dayCell(n).setForeColor(f.dayColours.foreOf(f.dayFacts.cell(n)));
}

bool missing(const io::FileError& e) {
    return e.number() == io::FileError::FileNotFound || e.number() == io::FileError::PathNotFound;
}

} // namespace

QString selectedNoteName(const Form1& f) {
    const QDate day = f.dayFacts.selectedDay();
    if (!day.isValid())
        return {};
    return noteName(QString::number(day.year()), day.month() - 1, QString::number(day.day()));
}

void MarkNoteDaysWith(Form1& f, NoteIndexCache& cache) {
    CellCaptions captions;
    for (int n = 1; n <= app::kDayCells; ++n) {
        paintNumber(f, n, false);
        captions[n - 1] = f.dayCell(n).caption();
    }
    // Before the first paint, and while the folder's names are still being read (a start with
    // many notes), the shown month's days are looked up one by one: a bounded answer, the same
    // as the list's.
    if (cache.dayByDay || f.File1.listing()) {
        for (int n = 1; n <= app::kDayCells; ++n)
            if (!captions[n - 1].isEmpty() &&
                f.File1.looksUp(noteName(f.Text1.text(), f.Combo1.listIndex(), captions[n - 1])))
                paintNumber(f, n, true);
        return;
    }
    // The list walked name by name, as the procedure does, leaves its index on the last name.
    f.File1.setListIndex(f.File1.listCount() - 1);
    if (cache.generation != f.File1.generation()) {
        cache.index = NoteIndex(f.File1.joinedNames());
        cache.generation = f.File1.generation();
    }
    const CellMarks marks = cache.index.marks(f.Text1.text(), f.Combo1.listIndex(), captions);
    for (int n = 1; n <= app::kDayCells; ++n)
        if (marks[n - 1])
            paintNumber(f, n, true);
}

void MarkNoteDays(Form1& f) {
    ui::raise(f.MarkNoteDays);
}

void LoadNote(Form1& f, const QString& name) {
    io::LineReader reader(f.dataFile(name));
    readNoteLines(reader, [&f](const QString& line) { f.Text2.appendText(line); });
}

void readNoteLines(io::LineReader& reader, const std::function<void(const QString&)>& append) {
    while (!reader.atEnd())
        append(reader.readLine() + io::kCrLf);
}

namespace {

// A note that is there but cannot be read was never shown, so neither a Save nor a Clear may
// destroy it: it is kept aside first, beside any copy kept before. Throws when it cannot be.
void keepUnreadNoteAside(const QString& path) {
    if (const std::optional<io::FileError> failure = io::openFailure(path);
        failure && !missing(*failure) && io::keepAside(path, io::OlderCopy::IsKept).isEmpty())
        throw io::FileError(failure->number(),
                            failure->description() +
                                QStringLiteral("; the old file could not be kept aside"));
}

} // namespace

QByteArray StoreNote(Form1& f, const QString& name, const QString& text, bool read) {
    const QString path = f.dataFile(name);
    if (!read)
        keepUnreadNoteAside(path);
    const QString fileText = noteFileText(text);
    app::EarlierVersion version(f, name, io::encode(fileText));
    QByteArray bytes = io::writeFile(path, fileText);
    version.done();
    // The list follows the program's own write without reading the whole folder again.
    f.File1.written(name);
    return bytes;
}

void RemoveNote(Form1& f, const QString& name) {
    const QString path = f.dataFile(name);
    keepUnreadNoteAside(path);
    app::EarlierVersion version(f, name);
    if (io::removeFile(path))
        version.done();
    if (!io::hasFileEntry(f.services.dataFolder(), name))
        f.File1.removed(name);
}

void DayCell_Click(Form1& f, int n) {
    ui::Label& cell = f.dayCell(n);
    if (cell.caption().isEmpty())
        return;
    ui::raise(f.ResetCellBackgrounds);
    f.Text2.setText(QString());
    f.dayFacts.setSelected(n, true);
    cell.setBackColor(f.dayColours.backOf(f.dayFacts.cell(n)));
    // A day without a note ends the click quietly; a note that is there but cannot be read
    // says so, since its panel shows empty and a Save must not pass for an edit of it.
    QString name;
    try {
        name = noteName(f.Text1.text(), f.Combo1.listIndex(), cell.caption());
        f.dayFacts.setSelectedDay(f.dayFacts.dateOf(n));
        f.Frame2.setCaption(app::notesCaptionFor(name));
        LoadNote(f, name);
    } catch (const io::FileError& e) {
        if (!missing(e) && !name.isEmpty())
            app::showError(f.services, QStringLiteral("The note %1 cannot be opened: %2.\nA Save "
                                                      "or a Clear for this day keeps the old file "
                                                      "aside first, as %1.broken.")
                                           .arg(name, e.description()));
    }
}

void Text2_Change(Form1& f) {
    f.Command1.setEnabled(!f.Text2.text().isEmpty() && !selectedNoteName(f).isEmpty());
}

void Command1_Click(Form1& f) {
    // Save is enabled only while a day is selected.
    const QString name = selectedNoteName(f);
    if (name.isEmpty())
        return;
    SaveNote(f, name);
}

bool SaveNote(Form1& f, const QString& name, bool read, QByteArray* written) {
    try {
        QByteArray bytes = StoreNote(f, name, f.Text2.text(), read);
        if (written)
            *written = std::move(bytes);
    } catch (const io::FileError& e) {
        app::showError(f.services,
                       e.numberedLine() + QStringLiteral("\nThe note %1 was not saved.").arg(name));
        return false;
    }
    MarkNoteDays(f);
    return true;
}

void Command2_Click(Form1& f) {
    f.Text2.setText(QString());
    // Without a selected day the name formed from the caption would be the year digits and
    // "Notes", which could match some other file of the data folder: nothing is removed then.
    if (const QString name = selectedNoteName(f); !name.isEmpty()) {
        try {
            RemoveNote(f, name);
        } catch (const io::FileError& e) {
            app::showError(f.services,
                           e.numberedLine() +
                               QStringLiteral("\nThe note %1 was not cleared.").arg(name));
        }
    }
    MarkNoteDays(f);
}

} // namespace notes
