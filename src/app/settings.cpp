#include "app/settings.h"

#include "app/form1.h"
#include "app/views.h"
#include "io/file_error.h"
#include "io/number_text.h"
#include "io/text_file.h"

namespace settings {
namespace {

double number(const QString& line) {
    const auto v = io::toNumber(line);
    if (!v)
        throw FileError(FileError::TypeMismatch);
    return *v;
}

int fontIndex(const QString& line) {
    // Rounded before the range test: "6.5" becomes 6 and passes, "7" throws.
    const long long i = io::roundHalfEven(number(line));
    if (i < -1 || i > 6)
        throw FileError(FileError::InvalidPropertyValue);
    return int(i);
}

// One pass over the twelve lines; f is null when nothing is applied.
void read(Form1* f, io::LineReader& r) {
    // The lines are read and converted outside the tests of f, so check meets the same errors as
    // apply.
    const bool hideCalendar = number(r.readLine()) == 0;
    if (f && hideCalendar)
        views::calendar_Click(*f);
    const bool showSchedule = number(r.readLine()) == 1;
    if (f && showSchedule)
        views::schedule_Click(*f);
    const bool showActivity = number(r.readLine()) == 1;
    if (f && showActivity)
        views::activity_Click(*f);
    if (f) {
        ui::TextBox* const boxes[] = {&f->Text8, &f->Text9, &f->Text10,
                                      &f->Text11, &f->Text12, &f->Text13};
        for (ui::TextBox* b : boxes)
            b->setText(r.readLine());
    } else {
        // The six colour texts are skipped unjudged, which keeps the reader in step for the font
        // line.
        for (int i = 0; i < 6; ++i)
            r.readLine();
    }
    const int font = fontIndex(r.readLine());
    if (f)
        f->Combo3.setListIndex(font);
    const QString size = r.readLine();
    if (f)
        f->Text7.setText(size);
    // "E" is the first letter of "Erase Startup", the part of Command8's caption that fileText
    // saves; any other text leaves the button as it is.
    const bool registered = r.readLine() == QStringLiteral("E");
    if (f && registered) {
        f->Command8.setCaption(QStringLiteral("Erase Startup"));
        ui::raise(f->Command7.onClick);
    }
}

} // namespace

QString fileText(const Form1& f) {
    const QString lines[] = {
        f.calendar.checked() ? QStringLiteral("1") : QStringLiteral("0"),
        f.schedule.checked() ? QStringLiteral("1") : QStringLiteral("0"),
        f.activity.checked() ? QStringLiteral("1") : QStringLiteral("0"),
        f.Text8.text(),
        f.Text9.text(),
        f.Text10.text(),
        f.Text11.text(),
        f.Text12.text(),
        f.Text13.text(),
        io::numberField(f.Combo3.listIndex()),
        f.Text7.text(),
        f.Command8.caption().left(1),
    };
    QString text;
    for (const QString& l : lines)
        text += l + io::kCrLf;
    return text;
}

QString defaultFileText() {
    return QStringLiteral("1\r\n0\r\n0\r\n256\r\n256\r\n256\r\n0\r\n0\r\n0\r\n0\r\n32\r\nA\r\n");
}

void apply(Form1& f, io::LineReader& reader) { read(&f, reader); }

void check(io::LineReader& reader) { read(nullptr, reader); }

} // namespace settings
