#include "program/settings.h"

#include "app/captions.h"
#include "app/font_table.h"
#include "app/form1.h"
#include "io/file_error.h"
#include "io/number_text.h"
#include "io/text_file.h"
#include "logon/logon.h"
#include "views/views.h"

#include <array>

namespace program {
namespace {

using app::Form1;

double number(const QString& line) {
    const auto v = io::toNumber(line);
    if (!v)
        throw io::FileError(io::FileError::TypeMismatch);
    return *v;
}

int fontIndex(const QString& line) {
    const long long i = io::roundHalfEven(number(line));
    if (i < -1 || i > int(app::fontListItems().size()) - 1)
        throw io::FileError(io::FileError::InvalidPropertyValue);
    return int(i);
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// One line of the file: its text in a new file, how shut-down writes it, how start-up checks
// it (throwing for a line that cannot be read) and applies it.
struct Line {
    QString byDefault;
    QString (*write)(const Form1&);
    void (*check)(const QString&);
    void (*apply)(Form1&, const QString&);
};

void noCheck(const QString&) {}
void checkNumber(const QString& l) {
    number(l);
}
void checkFont(const QString& l) {
    fontIndex(l);
}

template <ui::TextBox Form1::*box> QString boxText(const Form1& f) {
    return (f.*box).text();
}
template <ui::TextBox Form1::*box> void setBox(Form1& f, const QString& l) {
    (f.*box).setText(l);
}

// The View lines store the check mark; start-up toggles a view whose line differs from the
// window's initial state (calendar shown, the others hidden).
const std::array<Line, 12> kLines = {{
    {"1", [](const Form1& f) { return flag(f.calendar.checked()); }, checkNumber,
     [](Form1& f, const QString& l) {
         if (number(l) == 0)
             views::calendar_Click(f);
     }},
    {"0", [](const Form1& f) { return flag(f.schedule.checked()); }, checkNumber,
     [](Form1& f, const QString& l) {
         if (number(l) == 1)
             views::schedule_Click(f);
     }},
    {"0", [](const Form1& f) { return flag(f.activity.checked()); }, checkNumber,
     [](Form1& f, const QString& l) {
         if (number(l) == 1)
             views::activity_Click(f);
     }},
    {"256", boxText<&Form1::Text8>, noCheck, setBox<&Form1::Text8>},
    {"256", boxText<&Form1::Text9>, noCheck, setBox<&Form1::Text9>},
    {"256", boxText<&Form1::Text10>, noCheck, setBox<&Form1::Text10>},
    {"0", boxText<&Form1::Text11>, noCheck, setBox<&Form1::Text11>},
    {"0", boxText<&Form1::Text12>, noCheck, setBox<&Form1::Text12>},
    {"0", boxText<&Form1::Text13>, noCheck, setBox<&Form1::Text13>},
    {"0", [](const Form1& f) { return io::numberField(f.Combo3.listIndex()); }, checkFont,
     [](Form1& f, const QString& l) { f.Combo3.setListIndex(fontIndex(l)); }},
    {QString::number(app::kDefaultFontSize), boxText<&Form1::Text7>, noCheck,
     setBox<&Form1::Text7>},
    // The first letter of the start-at-logon button: "E" when registered, which also starts
    // the program in its compact mode.
    {"A", [](const Form1& f) { return f.Command8.caption().left(1); }, noCheck,
     [](Form1& f, const QString& l) {
         if (l == QStringLiteral("E")) {
             f.Command8.setCaption(app::kEraseStartup);
             logon::showRegistrationState(f);
             ui::raise(f.Command7.onClick);
         }
     }},
}};

} // namespace

QString settingsText(const Form1& f) {
    QString text;
    for (const Line& l : kLines)
        text += l.write(f) + io::kCrLf;
    return text;
}

QString defaultSettingsText() {
    QString text;
    for (const Line& l : kLines)
        text += l.byDefault + io::kCrLf;
    return text;
}

void applySettings(Form1& f, io::LineReader& reader) {
    for (const Line& l : kLines) {
        const QString line = reader.readLine();
        l.check(line);
        l.apply(f, line);
    }
}

void checkSettings(io::LineReader& reader) {
    for (const Line& l : kLines)
        l.check(reader.readLine());
}

} // namespace program
