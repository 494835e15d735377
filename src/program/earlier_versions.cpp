#include "program/earlier_versions.h"

#include "app/dates.h"
#include "app/form1.h"
#include "app/messages.h"
#include "app/program_name.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "io/versions.h"
#include "notes/notes.h"
#include "schedule/repeat_file.h"
#include "schedule/schedule_block.h"
#include "schedule/today_file.h"

#include <QLocale>

#include <vector>

namespace program {
namespace {

using app::Form1;

QString fileOf(const Form1& f, Editor e) {
    switch (e) {
    case Editor::Note: return notes::selectedNoteName(f);
    case Editor::Today: return schedule::kTodayFileName;
    case Editor::Repeat: return schedule::kRepeatFileName;
    }
    return {};
}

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
    for (qsizetype i = 0; i < std::max(a.size(), t.size()); ++i)
        text += t.value(i) + QStringLiteral("  ") + a.value(i) + io::kCrLf;
    return text;
}

} // namespace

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

void showEarlierVersions(Form1& f, EditorDocument& doc, GuardShared& shared) {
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
        rows.push_back({words.toString(v.when, QStringLiteral("d MMMM yyyy HH:mm:ss")), computer,
                        firstLineOf(shown), shown});
        texts.push_back(*t);
    }
    QString what = doc.words();
    if (e == Editor::Note)
        what = QStringLiteral("The note for ") + noteWords(file);
    if (rows.empty()) {
        ask(f, shared,
            QStringLiteral("There are no earlier versions of %1.")
                .arg(what.left(1).toLower() + what.mid(1)),
            ui::MessageButtons::Ok);
        return;
    }
    ui::VersionChoice choice;
    {
        ++shared.asking;
        choice = f.services.chooseVersion(QStringLiteral("Earlier Versions: ") + what, rows, {});
        --shared.asking;
    }
    if (choice.action != ui::VersionChoice::Action::Restore || choice.row < 0 ||
        choice.row >= int(texts.size()))
        return;
    // Text typed and not saved is asked about first, as before any step that replaces it.
    if (!doc.mayReplace(true))
        return;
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
