/*
 * Sets up the strip hidden, with a white label laid over the same 2415 by 195 area and a line of
 * zero times as its first text.
 */
#include "app/form2.h"

namespace app {

Form2::Form2(const ui::TextMeasurer& measurer) : ui::Window(QStringLiteral("Form2"), measurer) {
    setCaption(QStringLiteral("Form2"));
    setBorder(ui::Border::None);
    setInTaskbar(false);
    setVisible(false);
    place(0, 0, 2415, 195);
    Label1.place(0, 0, 2415, 195);
    Label1.setBackColor(ui::kWhite);
    Label1.setCaption(QStringLiteral("Time 00:00:00 Activity in 00:00:00"));
    Label1.setAutoSize(true);
}

} // namespace app
