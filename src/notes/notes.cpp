#include "notes/notes.h"

#include "app/form1.h"
#include "app/messages.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/note_marks.h"
#include "notes/note_names.h"

#include <memory>

namespace notes {
namespace {

using app::Form1;

constexpr ui::Rgb kSelectedDay{230, 230, 230};
constexpr ui::Rgb kRed{255, 0, 0};

QString selectedName(const Form1& f) {
    return selectedDayName(f.Text1.text(), f.Frame2.caption());
}

// The note index of the list as it was last read; MarkNoteDays builds it anew after a read.
struct IndexCache {
    int generation = -1;
    NoteIndex index;
};

void markNoteDays(Form1& f, IndexCache& cache) {
    CellCaptions captions;
    for (int n = 1; n <= kMarkedCells; ++n) {
        f.dayCell(n).setForeColor(ui::kBlack);
        captions[n - 1] = f.dayCell(n).caption();
    }
    // While the folder's names are still being read (a start with many notes), the shown
    // month's days are looked up one by one: a bounded answer, the same as the list's.
    if (f.File1.listing()) {
        for (int n = 1; n <= kMarkedCells; ++n)
            if (!captions[n - 1].isEmpty() &&
                f.File1.contains(noteName(f.Text1.text(), f.Combo1.listIndex(), captions[n - 1])))
                f.dayCell(n).setForeColor(kRed);
        return;
    }
    // The list walked name by name, as the procedure does, leaves its index on the last name.
    f.File1.setListIndex(f.File1.listCount() - 1);
    if (cache.generation != f.File1.generation()) {
        cache.index = NoteIndex(f.File1.joinedNames());
        cache.generation = f.File1.generation();
    }
    const CellMarks marks = cache.index.marks(f.Text1.text(), f.Combo1.listIndex(), captions);
    for (int n = 1; n <= kMarkedCells; ++n)
        if (marks[n - 1])
            f.dayCell(n).setForeColor(kRed);
}

} // namespace

void attach(Form1& f) {
    f.MarkNoteDays = [&f, cache = std::make_shared<IndexCache>()] { markNoteDays(f, *cache); };
    for (int n = 1; n <= kMarkedCells; ++n)
        f.dayCell(n).onClick = [&f, n] { DayCell_Click(f, n); };
    f.Text2.onChange = [&f] { Text2_Change(f); };
    f.Command1.onClick = [&f] { Command1_Click(f); };
    f.Command2.onClick = [&f] { Command2_Click(f); };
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

void StoreNote(Form1& f, const QString& name, const QString& text) {
    io::writeFile(f.dataFile(name), noteFileText(text));
    f.File1.refresh();
}

void RemoveNote(Form1& f, const QString& name) {
    io::removeFile(f.dataFile(name));
    f.File1.refresh();
}

void DayCell_Click(Form1& f, int n) {
    ui::Label& cell = f.dayCell(n);
    if (cell.caption().isEmpty())
        return;
    ui::raise(f.ResetCellBackgrounds);
    f.Text2.setText(QString());
    cell.setBackColor(kSelectedDay);
    // A day without a note, or one that cannot be read, ends the click quietly.
    try {
        const QString name = noteName(f.Text1.text(), f.Combo1.listIndex(), cell.caption());
        f.Frame2.setCaption(QStringLiteral("Notes: ") + name);
        LoadNote(f, name);
    } catch (const io::FileError&) {
    }
}

void Text2_Change(Form1& f) {
    f.Command1.setEnabled(!f.Text2.text().isEmpty() &&
                          f.Frame2.caption() != QStringLiteral("Notes"));
}

void Command1_Click(Form1& f) {
    const QString name = selectedName(f);
    try {
        StoreNote(f, name, f.Text2.text());
    } catch (const io::FileError& e) {
        app::showError(f.services,
                       e.numberedLine() + QStringLiteral("\nThe note %1 was not saved.").arg(name));
        return;
    }
    MarkNoteDays(f);
}

void Command2_Click(Form1& f) {
    f.Text2.setText(QString());
    // Without a selected day the name formed would be the year digits and "Notes", which
    // could match some other file of the data folder: nothing is removed then.
    if (daySelected(f.Frame2.caption()))
        RemoveNote(f, selectedName(f));
    MarkNoteDays(f);
}

} // namespace notes
