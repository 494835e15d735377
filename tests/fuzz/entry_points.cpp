/*
 * Feeds arbitrary bytes to the readers of the program's files and ends the process when a rule
 * they must keep does not hold. An entry point reads its input, accepts an io::FileError only with
 * the numbers it names, and then checks the result against a second way of reading or by writing
 * it out and reading it again. Failed checks end in broken, which aborts. How bytes become text
 * depends on the code page in force, which is set outside these functions.
 */
#include "entry_points.h"

#include "app/form1.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "notes/notes.h"
#include "program/program.h"
#include "program/settings.h"
#include "schedule/repeat_file.h"
#include "schedule/schedule_block.h"
#include "schedule/today_file.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzz {
namespace {

const QStringList kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                            "Friday", "Saturday", "Sunday"};

// Aborts instead of throwing, so no catch block here can take a broken rule for an expected
// failure: lineReader calls it inside a try. libFuzzer treats the abort as a crash and keeps the
// input.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void require(bool holds, const char* what) {
    if (!holds)
        broken(what);
}

QStringList linesOf(const QByteArray& bytes) {
    return io::splitLines(io::decode(bytes));
}

QStringList headers() {
    QStringList all;
    for (const QString& day : kWeekdays)
        all << schedule::sectionHeader(day);
    return all;
}

// Services that touch nothing: the settings are applied to a window that is never loaded.
class QuietServices final : public ui::Services {
public:
    QDateTime now() const override { return {QDate(2026, 12, 22), QTime(10, 15, 30)}; }
    QSize screenSize() const override { return {19200, 15360}; }
    ui::MessageResult messageBox(const QString&, const QString&, ui::MessageButtons) override {
        return ui::MessageResult::No;
    }
    QString applicationFolder() const override { return QStringLiteral("/nonexistent-dayloom"); }
    QString dataFolder() const override { return QStringLiteral("/nonexistent-dayloom/data"); }
    QString executableName() const override { return QStringLiteral("dayloom"); }
    QString executablePath() const override { return QStringLiteral("/nonexistent-dayloom/x"); }
    bool startProgram(const QString&) override { return false; }
    void makeTopmost(ui::Window&) override {}
    QString startupFolder() override { return {}; }
    // Sizes in proportion to the text and the font, worked out without loading a font: ten
    // characters at 8 points measure 960 by 192.
    QSize measureText(const QString& text, const ui::Font& font) const override {
        return {int(text.size() * font.points * 12), int(font.points * 24)};
    }
};

// What reading one weekday came to, as a value that can be compared. failure is 0 or the error's
// number, and equality takes in the columns as well, so two failed reads are equal only if they
// stopped with the same number and left the same lines behind.
struct Section {
    int failure = 0;
    schedule::Columns columns;
    bool operator==(const Section&) const = default;
};

Section section(const QStringList& lines, const QString& day) {
    Section s;
    try {
        schedule::readSection(lines, day, kWeekdays, s.columns);
    } catch (const io::FileError& e) {
        require(e.number() == io::FileError::InputPastEnd ||
                    e.number() == io::FileError::TypeMismatch,
                "a section fails with an unexpected number");
        s.failure = e.number();
    }
    return s;
}

} // namespace

// Lines taken one by one, all at once or by the splitter are the same lines, none holds a CR,
// and the code page gives every byte back.
void lineReader(const QByteArray& bytes) {
    const QString text = io::decode(bytes);
    // This needs a code page that returns every byte, as the one-byte pages do. Under 932 a lone
    // lead byte 0x81 reads as U+30FB and is written as 0x81 0x45, so the check would end the run.
    require(io::encode(text) == bytes, "the code page does not give the bytes back");
    const QStringList split = io::splitLines(text);
    io::LineReader reader = io::LineReader::fromBytes(bytes);
    QStringList got;
    while (!reader.atEnd())
        got << reader.readLine();
    require(got == split, "readLine and splitLines disagree");
    for (const QString& line : got)
        require(!line.contains(QLatin1Char('\r')), "a line holds a CR");
    try {
        reader.readLine();
        broken("a line was read past the end");
    } catch (const io::FileError& e) {
        require(e.number() == io::FileError::InputPastEnd, "reading past the end is not 62");
    }
    io::LineReader part = io::LineReader::fromBytes(bytes);
    // The input's own first byte says how many lines to take singly, 0 to 3, before the rest is
    // taken at once: 0x46 is 70, and 70 % 4 = 2. The line count caps it, or readLine would throw
    // on a short input.
    const qsizetype first = bytes.isEmpty() ? 0 : qsizetype(uchar(bytes[0]) % 4);
    const qsizetype taken = std::min(first, got.size());
    for (qsizetype i = 0; i < taken; ++i)
        part.readLine();
    require(part.readRemaining() == got.mid(taken), "the remaining lines differ");
}

// A file that start-up can read is applied without failing, and the file shut-down writes
// from the state reached can be read again.
void settingsFile(const QByteArray& bytes) {
    try {
        io::LineReader reader = io::LineReader::fromBytes(bytes);
        program::checkSettings(reader);
    } catch (const io::FileError& e) {
        const int n = e.number();
        require(n == io::FileError::InputPastEnd || n == io::FileError::TypeMismatch ||
                    n == io::FileError::InvalidPropertyValue,
                "the settings fail with an unexpected number");
        return;
    }
    QuietServices services;
    const std::unique_ptr<app::Form1> form = program::build(services);
    io::LineReader reader = io::LineReader::fromBytes(bytes);
    // checkSettings let these bytes through, so any FileError now means that checking and applying
    // disagree, whatever its number.
    try {
        program::applySettings(*form, reader);
    } catch (const io::FileError&) {
        broken("settings that check fail to apply");
    }
    io::LineReader written = io::LineReader::fromBytes(io::encode(program::settingsText(*form)));
    try {
        program::checkSettings(written);
    } catch (const io::FileError&) {
        broken("the settings shut-down writes cannot be read");
    }
}

// A block read with or without section ends holds exactly its count of lines, never a header
// when the headers end it, and a block of an even count reads back the same once written.
void scheduleBlock(const QByteArray& bytes) {
    const QStringList lines = linesOf(bytes);
    // The same lines are read twice, first with no section ends and then with the seven headers as
    // ends. A failure in one round says nothing about the other, hence continue below and not
    // return.
    for (const QStringList& ends : {QStringList(), headers()}) {
        schedule::Columns read;
        qsizetype pos = 0;
        try {
            schedule::readBlock(lines, pos, read, ends);
        } catch (const io::FileError& e) {
            require(e.number() == io::FileError::InputPastEnd ||
                        e.number() == io::FileError::TypeMismatch,
                    "a block fails with an unexpected number");
            continue;
        }
        require(pos >= 1 && pos <= lines.size(), "the block ends outside its lines");
        const long long n = *schedule::blockCount(lines[0]);
        require(schedule::nonEmptyLineCount(read.activities) +
                        schedule::nonEmptyLineCount(read.times) ==
                    n,
                "the block holds another number of lines than its count");
        for (const QString& line : io::splitLines(read.activities + read.times))
            require(!ends.contains(line), "a header was read into a block");
        // An odd total means columns of unequal length, which the round trip below does not cover.
        if (n % 2 != 0)
            continue;
        const QStringList back = io::splitLines(schedule::blockText(read));
        schedule::Columns again;
        pos = 0;
        try {
            schedule::readBlock(back, pos, again, ends);
        } catch (const io::FileError&) {
            broken("a written block cannot be read");
        }
        require(again == read, "a written block reads back otherwise");
    }
}

// A today.sch read as today's schedule is saved and read back the same (for an even count).
void todayFile(const QByteArray& bytes) {
    const QStringList lines = linesOf(bytes);
    const QString date = QStringLiteral("2026-12-22");
    std::optional<schedule::Columns> read;
    try {
        read = schedule::todaysColumns(lines, date);
    } catch (const io::FileError& e) {
        require(e.number() == io::FileError::InputPastEnd ||
                    e.number() == io::FileError::TypeMismatch,
                "today.sch fails with an unexpected number");
        return;
    }
    if (!read) {
        // The reader may turn a file down as not today's only if its first line differs from the
        // date.
        require(lines.first() != date, "today's date was not taken for today");
        return;
    }
    // The date takes lines[0], so the count is in lines[1], one further than in a bare block.
    if (*schedule::blockCount(lines[1]) % 2 != 0)
        return;
    const QByteArray saved = io::encode(schedule::todayFileText(date, *read));
    std::optional<schedule::Columns> again;
    try {
        again = schedule::todaysColumns(linesOf(saved), date);
    } catch (const io::FileError&) {
        broken("a saved today.sch cannot be read");
    }
    // Both sides are optionals, so a saved file no longer taken for today's, which gives no
    // columns, fails here too.
    require(again == read, "a saved today.sch reads back otherwise");
}

// Loading a weekday never takes in a header; the Save rewrite keeps every header, stores the
// new block so that it reads back, and leaves every other weekday's section as it read.
void repeatFile(const QByteArray& bytes) {
    const QStringList lines = linesOf(bytes);
    const QStringList all = headers();
    std::array<Section, 7> before;
    for (int d = 0; d < 7; ++d) {
        before[d] = section(lines, kWeekdays[d]);
        for (const QString& line :
             io::splitLines(before[d].columns.activities + before[d].columns.times))
            require(!all.contains(line), "a weekday's schedule holds a header");
    }

    // The first byte also picks the day to replace: 0x4D is 77, and 77 % 7 = 0 gives Monday. The
    // block stored is the same for every input, one activity and one time under a count of 2.
    const int day = bytes.isEmpty() ? 0 : uchar(bytes[0]) % 7;
    const QString block = QStringLiteral("2\r\nWork\r\n08:00\r\n");
    const std::optional<QString> text =
        schedule::replaceSection(lines, kWeekdays[day], block, kWeekdays);
    if (!text) {
        require(!lines.contains(all[day]), "a file with the header was not rewritten");
        return;
    }
    const QStringList after = linesOf(io::encode(*text));
    // Counts are compared, not mere presence, so a header that stood twice must still stand twice.
    for (const QString& h : all)
        require(after.count(h) == lines.count(h), "the rewrite changed the headers");
    const Section saved = section(after, kWeekdays[day]);
    require(saved.failure == 0 && saved.columns == schedule::Columns{QStringLiteral("Work\r\n"),
                                                                     QStringLiteral("08:00\r\n")},
            "the saved weekday reads back otherwise");
    for (int d = 0; d < 7; ++d)
        if (d != day)
            require(section(after, kWeekdays[d]) == before[d],
                    "the rewrite changed another weekday");
}

// A loaded note, stored again, reads back unchanged.
void noteFile(const QByteArray& bytes) {
    // Gathers the pieces the reader hands over into one string. No FileError is caught, so a note
    // that fails to load ends the process.
    const auto load = [](const QByteArray& b) {
        io::LineReader reader = io::LineReader::fromBytes(b);
        QString text;
        notes::readNoteLines(reader, [&text](const QString& line) { text += line; });
        return text;
    };
    const QString text = load(bytes);
    require(text.isEmpty() == bytes.isEmpty(), "a note of some bytes loads empty, or none not");
    if (text.isEmpty())
        return;
    require(load(io::encode(notes::noteFileText(text))) == text,
            "a stored note reads back otherwise");
}

// The table is built at the first call and lives until the program ends, so the reference stays
// valid. An entry point left out of it is not run by replay_corpus.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"line_reader", lineReader}, {"settings", settingsFile},  {"schedule_block", scheduleBlock},
        {"today_file", todayFile},   {"repeat_file", repeatFile}, {"note", noteFile},
    };
    return all;
}

} // namespace fuzz
