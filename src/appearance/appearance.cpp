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

void selectAll(ui::TextBox& box) {
    box.setSelStart(0);
    box.setSelLength(int(box.text().size()));
}

void attachColourBox(ui::TextBox& box, void (*apply)(Form1&), Form1& f) {
    box.onChange = [&box, apply, &f] {
        if (!box.text().isEmpty())
            apply(f);
    };
    box.onGotFocus = [&box] { selectAll(box); };
    // A paste may bring what the keyboard cannot: only a number from 0 up, or nothing, stays.
    box.acceptsEdit = [](const QString& text) {
        return text.isEmpty() || io::toPlainNumber(text).has_value();
    };
    box.onKeyPress = [&box](int& charCode) {
        if (!acceptsChar(box.text(), box.selStart(), box.selLength(), charCode))
            charCode = 0;
    };
}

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

void attach(Form1& f) {
    for (ui::TextBox* b : backBoxes(f))
        attachColourBox(*b, ApplyBackColour, f);
    for (ui::TextBox* b : fontBoxes(f))
        attachColourBox(*b, ApplyFontColour, f);

    f.Combo3.onClick = [&f] {
        if (const auto name = app::fontName(f.Combo3.listIndex()))
            f.Label51.setFontName(*name);
    };
    // The font is chosen from the list only: the arrows move the selection, nothing edits it.
    f.Combo3.onKeyDown = [](int& keyCode, int) {
        if (keyCode != ui::key::Up && keyCode != ui::key::Down)
            keyCode = 0;
    };
    f.Combo3.onKeyPress = [](int& charCode) { charCode = 0; };

    // A number field: the focus selects the whole size, so what is typed replaces it.
    f.Text7.onGotFocus = [&f] { selectAll(f.Text7); };
    f.Text7.onChange = [&f] { showFontSizeRange(f.Text7); };
}

void ApplyBackColour(Form1& f) {
    f.Label51.setBackColor(correctedColour(backBoxes(f), QStringLiteral("0")));
}

void ApplyFontColour(Form1& f) {
    f.Label51.setForeColor(correctedColour(fontBoxes(f), QStringLiteral("255")));
}

} // namespace appearance
