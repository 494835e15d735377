/*
 * Lists the kept versions of the file behind an editor, puts a chosen one back into that editor,
 * and records imports so that they can be undone. An import leaves a small text record in the
 * history folder, naming the files it touched and the version kept of each replaced one. The
 * version box looks up the newest record that names the editor's file and offers its undo beside
 * the versions. Restoring a version only fills the editor, while undoing an import writes and
 * removes files in the data folder directly, so the caller's two callbacks are run around it.
 */
#include "program/earlier_versions.h"

#include "app/dates.h"
#include "app/earlier_versions.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/program_name.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "io/versions.h"
#include "notes/notes.h"
#include "schedule/repeat_file.h"
#include "schedule/schedule_block.h"
#include "schedule/today_file.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>

#include <vector>

namespace program {
namespace {

using app::Form1;

// Empty for the note editor when no day is selected; showEarlierVersions tests for that before it
// uses the name as part of a path.
QString fileOf(const Form1& f, Editor e) {
    switch (e) {
    case Editor::Note: return notes::selectedNoteName(f);
    case Editor::Today: return schedule::kTodayFileName;
    case Editor::Repeat: return schedule::kRepeatFileName;
    }
    return {};
}

// The preview of a row in the version box: leading blank lines are skipped and the line is cut to
// 80 characters. A text of blank lines alone gives "(empty)", so the row is never without words.
QString firstLineOf(const QString& text) {
    const QStringList lines = io::splitLines(text);
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            return line.trimmed().left(80);
    return QStringLiteral("(empty)");
}

// A schedule's columns as one text: each time and its activity on a line.
QString scheduleText(const QString& activities, const QString& times) {
    const QStringList a = io::splitLines(activities);
    const QStringList t = io::splitLines(times);
    QString text;
    // The columns may differ in length. value() gives an empty string past the end, so with three
    // activities and two times the third row is two spaces and the activity.
    for (qsizetype i = 0; i < std::max(a.size(), t.size()); ++i)
        text += t.value(i) + QStringLiteral("  ") + a.value(i) + io::kCrLf;
    return text;
}

const QString kImportRecordStart = QStringLiteral("import-");
const QString kRecordHeader = QStringLiteral("Dayloom import");

// These words are part of the record's format: recordImport writes them and readRecord compares
// against them. If one is changed, lines already on disk with the old word match no kind and are
// dropped without a message.
QString kindWord(ImportChange::Kind kind) {
    switch (kind) {
    case ImportChange::Kind::Replaced: return QStringLiteral("replaced");
    case ImportChange::Kind::Made: return QStringLiteral("made");
    case ImportChange::Kind::NotKept: return QStringLiteral("not-kept");
    }
    return {};
}

// The records of imports in the history folder, the oldest first (their names begin with the
// time).
QStringList importRecords(const QString& history) {
    QStringList names;
    io::forEachName(io::fileNames(history), [&names](QByteArrayView raw) {
        const QString name = QString::fromUtf8(raw);
        if (name.startsWith(kImportRecordStart) && name.endsWith(QStringLiteral(".txt")))
            names << name;
    });
    names.sort();
    return names;
}

// Reads back what recordImport wrote: the header, the source, then one change a line as file, tab,
// kind, tab, version. A file that cannot be read, is shorter than two lines or has another header
// gives nothing, and lastImportOf passes over it.
std::optional<ImportRecord> readRecord(const QString& path) {
    QStringList lines;
    try {
        lines = io::splitLines(QString::fromUtf8(io::readFileBytes(path)));
    } catch (const io::FileError&) {
        return std::nullopt;
    }
    if (lines.size() < 2 || lines[0] != kRecordHeader)
        return std::nullopt;
    ImportRecord r{path, lines[1], {}};
    for (const QString& line : lines.mid(2)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // A line with an empty version still has three parts, because split keeps empty ones; a
        // blank line has one part and is skipped. The file name must pass io::isEntryName, since
        // undoImport joins it to the data folder's path.
        if (parts.size() != 3 || !io::isEntryName(parts[0]))
            continue;
        for (const auto kind :
             {ImportChange::Kind::Replaced, ImportChange::Kind::Made, ImportChange::Kind::NotKept})
            if (parts[1] == kindWord(kind))
                r.changes.push_back({parts[0], kind, parts[2]});
    }
    return r;
}

} // namespace

// Writes one record for an import that changed something. A failure is only printed to stderr, so
// the import goes on without an undo rather than being stopped by it.
void recordImport(Form1& f, const QString& source, const std::vector<ImportChange>& changes) {
    if (changes.empty())
        return;
    const QString history =
        f.services.dataFolder() + QLatin1Char('/') + io::kHistoryFolderName + QLatin1Char('/');
    QString text = kRecordHeader + io::kCrLf + source + io::kCrLf;
    for (const ImportChange& c : changes)
        text += c.file + QLatin1Char('\t') + kindWord(c.kind) + QLatin1Char('\t') + c.version +
                io::kCrLf;
    const QString mine = io::computerId(f.services.stateFolder());
    const QString stamp = f.services.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    try {
        // Never through a link, as every write of the history.
        if (QFileInfo(history.chopped(1)).isSymLink())
            throw io::FileError(io::FileError::PathFileAccess,
                                QStringLiteral("a link stands where the history folder should be"));
        if (!QFileInfo(history).isDir())
            io::makeFolder(history);
        // The stamp counts whole seconds, so a second import by this computer within the same
        // second takes the next free name, ending in ".2.txt". The link test stands beside
        // exists() because exists() is false for a link whose target is gone.
        for (int n = 1; n < 1000; ++n) {
            const QString path = history + kImportRecordStart + stamp + QLatin1Char('-') + mine +
                                 (n > 1 ? QStringLiteral(".%1").arg(n) : QString()) +
                                 QStringLiteral(".txt");
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            io::writeFile(path, text, io::Encoding::Utf8);
            // The newest records are kept, as many as the versions of a file.
            const QStringList records = importRecords(history);
            // Removes from the oldest end until io::kVersionsKept records are left. With two more
            // than that, i takes 0 and 1 and then stops. This relies on importRecords sorting the
            // names by their time.
            for (qsizetype i = 0; i + io::kVersionsKept < records.size(); ++i)
                io::removeFile(history + records[i]);
            return;
        }
    } catch (const io::FileError& e) {
        std::fprintf(stderr, "%s: the import's record could not be kept: %s\n",
                     qUtf8Printable(app::kProgramName), qUtf8Printable(e.description()));
    }
}

// Walks from the newest record back to the first that names the file, so a later import of other
// files does not hide the one that touched this file.
std::optional<ImportRecord> lastImportOf(const Form1& f, const QString& fileName) {
    const QString history = f.services.dataFolder() + QLatin1Char('/') + io::kHistoryFolderName;
    if (QFileInfo(history).isSymLink())
        return std::nullopt;
    const QStringList names = importRecords(history);
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        const auto r = readRecord(history + QLatin1Char('/') + *it);
        if (r && std::any_of(r->changes.begin(), r->changes.end(),
                             [&](const ImportChange& c) { return c.file == fileName; }))
            return r;
    }
    return std::nullopt;
}

// Puts back all files of the import, not only the one shown in the editor. Each change has its own
// try, so one that fails is listed in the closing message and the others still go ahead.
void undoImport(Form1& f, const ImportRecord& record) {
    int restored = 0;
    QStringList failed;
    for (const ImportChange& c : record.changes) {
        const QString path = f.dataFile(c.file);
        try {
            switch (c.kind) {
            case ImportChange::Kind::Replaced: {
                // Read before anything else is touched: a version that cannot be read throws here,
                // and the file keeps what it holds now.
                const QByteArray bytes =
                    io::readFileBytes(io::historyFolder(f.services.dataFolder(), c.file) +
                                      QLatin1Char('/') + c.version);
                app::EarlierVersion version(f, c.file, bytes);
                io::writeFileBytes(path, bytes);
                version.done();
                ++restored;
                break;
            }
            case ImportChange::Kind::Made: {
                // The import created this file, so undoing means removing it. A file already gone
                // counts as restored too.
                app::EarlierVersion version(f, c.file);
                if (io::removeFile(path) || !QFileInfo::exists(path)) {
                    version.done();
                    ++restored;
                } else {
                    failed << c.file;
                }
                break;
            }
            case ImportChange::Kind::NotKept: failed << c.file; break;
            }
        } catch (const io::FileError& e) {
            failed << QStringLiteral("%1 (%2)").arg(c.file, e.description());
        }
    }
    // Without its record the import is not offered again; lastImportOf then finds an older import
    // of the same file, if there is one.
    io::removeFile(record.path);
    // What keeps the files' text (the search) follows every file put back.
    if (f.DataFilesChanged) {
        QStringList files;
        for (const ImportChange& c : record.changes)
            files << c.file;
        f.DataFilesChanged(files);
    }
    QString text = QStringLiteral("The import of %1 was undone: %2 of %3 files are as they were "
                                  "before it; what they held since is kept as earlier versions.")
                       .arg(record.source)
                       .arg(restored)
                       .arg(record.changes.size());
    if (!failed.isEmpty())
        text += QStringLiteral("\nNot put back (no earlier version was kept, or it cannot be "
                               "read): ") +
                failed.join(QStringLiteral(", ")) + QLatin1Char('.');
    f.services.messageBox(text, app::kProgramName, ui::MessageButtons::Ok);
}

// The text for the editor's one or two boxes; a note leaves the second empty. Nothing is returned
// when the bytes cannot be read as that editor's file.
std::optional<std::pair<QString, QString>> versionTexts(const Form1& f, Editor e,
                                                        const QByteArray& bytes) {
    try {
        io::LineReader reader = io::LineReader::fromBytes(bytes);
        switch (e) {
        case Editor::Note: {
            // Without the line break a Save adds, so that saving the restored text gives the
            // version's bytes back.
            QString text;
            notes::readNoteLines(reader, [&text](const QString& line) { text += line; });
            if (text.endsWith(io::kCrLf))
                text.chop(io::kCrLf.size());
            return std::pair{text, QString()};
        }
        case Editor::Today: {
            // The schedule of whatever day it was saved for.
            const QStringList lines = reader.readRemaining();
            if (lines.isEmpty())
                return std::nullopt;
            schedule::Columns c;
            qsizetype pos = 1;
            schedule::readBlock(lines, pos, c);
            return std::pair{c.activities, c.times};
        }
        case Editor::Repeat: {
            // A version holds the whole repeat file, but only the weekday chosen in Combo2 is
            // shown. A version without a section for it is left out of the list.
            const auto c = weekdaySection(f, bytes, f.Combo2.text());
            if (!c)
                return std::nullopt;
            return std::pair{c->activities, c->times};
        }
        }
    } catch (const io::FileError&) {
    }
    return std::nullopt;
}

void showEarlierVersions(Form1& f, EditorDocument& doc, GuardShared& shared,
                         const std::function<bool()>& mayUndo,
                         const std::function<void()>& afterUndo) {
    const Editor e = doc.editor();
    const QString file = fileOf(f, e);
    if (file.isEmpty()) {
        ask(f, shared,
            QStringLiteral("Choose a day in the calendar first: the earlier versions of its note "
                           "are then listed."),
            ui::MessageButtons::Ok);
        return;
    }
    if (e == Editor::Note && (!doc.loadedState().active || doc.loadedState().key != file))
        doc.loaded();
    const QString data = f.services.dataFolder();
    const QString mine = io::computerId(f.services.stateFolder());
    const QLocale words(QLocale::English, QLocale::UnitedKingdom);
    const std::optional<ImportRecord> import = lastImportOf(f, file);
    // The name of the version this import replaced, used below to mark its row. It stays empty
    // when the import made the file.
    QString before;
    if (import)
        for (const ImportChange& c : import->changes)
            if (c.file == file && c.kind == ImportChange::Kind::Replaced)
                before = c.version;
    // texts and rows grow together, so the row chosen in the box is also the index into texts. A
    // version that is skipped must be skipped in both.
    std::vector<std::pair<QString, QString>> texts;
    std::vector<ui::VersionRow> rows;
    for (const io::Version& v : io::listVersions(data, file)) {
        std::optional<std::pair<QString, QString>> t;
        try {
            t = versionTexts(
                f, e, io::readFileBytes(io::historyFolder(data, file) + QLatin1Char('/') + v.name));
        } catch (const io::FileError&) {
        }
        if (!t)
            continue;
        const QString shown = e == Editor::Note ? t->first : scheduleText(t->first, t->second);
        QString computer = v.computer;
        if (v.computer == mine)
            computer += QStringLiteral(" (this computer)");
        if (v.conflict)
            computer += QStringLiteral(", a sync program's conflict copy");
        if (import && v.name == before)
            computer += QStringLiteral(", before the import of ") + import->source;
        rows.push_back({words.toString(v.when, QStringLiteral("d MMMM yyyy HH:mm:ss")), computer,
                        firstLineOf(shown), shown});
        texts.push_back(*t);
    }
    QString what = doc.words();
    if (e == Editor::Note)
        what = QStringLiteral("The note for ") + noteWords(file);
    const QString undoCaption =
        import ? QStringLiteral("Undo the import of ") + import->source : QString();
    // With an import on record the box opens even without versions, so that an import which made
    // the file can still be undone.
    if (rows.empty() && !import) {
        ask(f, shared,
            QStringLiteral("There are no earlier versions of %1.")
                .arg(what.left(1).toLower() + what.mid(1)),
            ui::MessageButtons::Ok);
        return;
    }
    ui::VersionChoice choice;
    {
        // While this count is above zero, CopyOffers::lookAtStart puts off its look, so its offers
        // do not open over this box. Each raise needs its matching lowering.
        ++shared.asking;
        choice = f.services.chooseVersion(QStringLiteral("Earlier Versions: ") + what, rows,
                                          undoCaption);
        --shared.asking;
    }
    if (choice.action == ui::VersionChoice::Action::UndoImport && import) {
        // An undo may replace files behind any editor, so the caller is asked first and is told
        // afterwards through afterUndo, once the count is lowered again.
        if (!mayUndo())
            return;
        ++shared.asking;
        undoImport(f, *import);
        --shared.asking;
        afterUndo();
        return;
    }
    if (choice.action != ui::VersionChoice::Action::Restore || choice.row < 0 ||
        choice.row >= int(texts.size()))
        return;
    // Text typed and not saved is asked about first, as before any step that replaces it.
    if (!doc.mayReplace(true))
        return;
    // Only the editor's boxes change here; the file keeps its present content until the text is
    // saved.
    const auto& [a, b] = texts[std::size_t(choice.row)];
    switch (e) {
    case Editor::Note: f.Text2.setText(a); break;
    case Editor::Today:
        f.Text3.setText(a);
        f.Text4.setText(b);
        break;
    case Editor::Repeat:
        f.Text5.setText(a);
        f.Text6.setText(b);
        break;
    }
}

} // namespace program
