#include "appearance/appearance.h"

#include "app/captions.h"
#include "app/font_table.h"
#include "app/form1.h"
#include "appearance/colour_box.h"
#include "io/number_text.h"

#include <array>

namespace appearance {
namespace {

using app::Form1;

using Boxes = std::array<ui::TextBox*, 3>;

Boxes backBoxes(Form1& f) {
    return {&f.Text8, &f.Text9, &f.Text10};
}
Boxes fontBoxes(Form1& f) {
    return {&f.Text11, &f.Text12, &f.Text13};
}

// Every write below raises the box's Change event, which runs the whole routine again before
// the write returns; a box is written only while it needs correcting, so the nesting ends.
ui::Rgb correctedColour(const Boxes& boxes, const QString& fill) {
    for (ui::TextBox* b : boxes)
        if (needsFilling(b->text()))
            b->setText(fill);
    for (ui::TextBox* b : boxes)
        if (aboveMaximum(b->text()))
            b->setText(QStringLiteral("255"));
    return ui::Rgb{component(boxes[0]->text()), component(boxes[1]->text()),
                   component(boxes[2]->text())};
}

} // namespace

void SelectAll(ui::TextBox& box) {
    box.setSelStart(0);
    box.setSelLength(int(box.text().size()));
}

void ColourBox_Change(Form1& f, const ui::TextBox& box, void (*apply)(Form1&)) {
    if (!box.text().isEmpty())
        apply(f);
}

bool ColourBox_Accepts(const QString& text) {
    return text.isEmpty() || io::toPlainNumber(text).has_value();
}

void ColourBox_KeyPress(const ui::TextBox& box, int& charCode) {
    if (!acceptsChar(box.text(), box.selStart(), box.selLength(), charCode))
        charCode = 0;
}

namespace {

// The font size box says when its text is no size the maximized mode can take, which then uses
// its fallback size; the text itself stays as typed.
void showFontSizeRange(ui::TextBox& box) {
    const QString& plain = app::kFontSizeToolTip;
    box.setToolTip(app::fontSize(box.text())
                       ? plain
                       : plain + QStringLiteral(". Not a size from %1 to %2: the maximized mode "
                                                "uses %3.")
                                     .arg(app::kSmallestFontSize)
                                     .arg(app::kLargestFontSize)
                                     .arg(app::kDefaultFontSize));
}

} // namespace

void Combo3_Click(Form1& f) {
    if (const auto name = app::fontName(f.Combo3.listIndex()))
        f.Label51.setFontName(*name);
}

void Combo3_KeyDown(int& keyCode) {
    if (keyCode != ui::key::Up && keyCode != ui::key::Down)
        keyCode = 0;
}

void Combo3_KeyPress(int& charCode) {
    charCode = 0;
}

void Text7_Change(Form1& f) {
    showFontSizeRange(f.Text7);
}

void ApplyBackColour(Form1& f) {
    f.Label51.setBackColor(correctedColour(backBoxes(f), QStringLiteral("0")));
}

void ApplyFontColour(Form1& f) {
    f.Label51.setForeColor(correctedColour(fontBoxes(f), QStringLiteral("255")));
}

} // namespace appearance
