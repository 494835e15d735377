/*
 * Turns the model's values into what Qt widgets show and back: colours, texts, caret positions and
 * caption widths. The text functions rest on one mapping, CR LF to a single '\n' and a stray CR or
 * LF to its symbol, and the position functions count by the same mapping, so a change to one side
 * needs the other changed with it. Apart from a palette and font built once for the panels, no
 * state is kept between calls.
 */
#include "binding/convert.h"

#include "io/code_page.h"
#include "io/text_file.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace binding {
namespace {

constexpr char16_t kCrSymbol = 0x240D;
constexpr char16_t kLfSymbol = 0x240A;

} // namespace

QColor toQColor(ui::Rgb c) {
    // The mask keeps each channel within the 0 to 255 that QColor accepts; a larger value wraps
    // instead of being clamped, so 300 would give 44.
    return QColor(c.r & 255, c.g & 255, c.b & 255);
}

void setColours(QWidget* w, ui::Rgb back, ui::Rgb fore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, toQColor(back));
    p.setColor(QPalette::WindowText, toQColor(fore));
    w->setPalette(p);
    // Without this a plain child widget would leave its background to the parent, and the Window
    // colour set above would not show.
    w->setAutoFillBackground(true);
}

namespace {

QPalette formPalette() {
    const QColor black(0, 0, 0), white(255, 255, 255), button(240, 240, 240), grey(120, 120, 120);
    QPalette p(black, button, white, QColor(160, 160, 160), QColor(200, 200, 200), black, white,
               white, white);
    p.setColor(QPalette::ButtonText, black);
    p.setColor(QPalette::Shadow, QColor(105, 105, 105));
    p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    p.setColor(QPalette::Highlight, QColor(0, 120, 215));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, black);
    p.setColor(QPalette::PlaceholderText, grey);
    // This has to follow the calls without a group, since those write the Disabled group too and
    // would undo the grey.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, grey);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(200, 200, 200));
    // Every role of every group set, so none is resolved against the desktop's palette.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            // Writing a brush back over itself changes no colour, but it marks the role as set
            // explicitly, which is what Qt looks at when it resolves palettes.
            p.setBrush(group, role, p.brush(group, role));
        }
    return p;
}

} // namespace

void useFormLook(QWidget* w) {
    static const QPalette palette = formPalette();
    static const QFont font = formFont();
    w->setPalette(palette);
    w->setFont(font);
}

QString cutToFit(const QFontMetrics& metrics, const QString& caption, int room, int kept) {
    if (metrics.horizontalAdvance(caption) <= room)
        return caption;
    if (kept > 0 && kept < caption.size()) {
        const QString end = caption.right(kept);
        // The tail is measured first and the head gets what is left: with 100 pixels of room and a
        // tail 30 wide, the head is elided to 70. If not even an ellipsis fits there, the whole
        // caption is cut instead.
        const int before = room - metrics.horizontalAdvance(end);
        if (before >= metrics.horizontalAdvance(QChar(0x2026)))
            return metrics.elidedText(caption.left(caption.size() - kept), Qt::ElideMiddle,
                                      before) +
                   end;
    }
    return metrics.elidedText(caption, Qt::ElideMiddle, room);
}

QString toWidgetText(const QString& model) {
    QString out;
    out.reserve(model.size());
    for (qsizetype i = 0; i < model.size(); ++i) {
        const QChar c = model[i];
        // The pair is tested before the lone CR, or its CR would become a symbol: CR CR LF gives
        // the CR symbol and then one '\n'.
        if (c == u'\r' && i + 1 < model.size() && model[i + 1] == u'\n') {
            out.append(u'\n');
            ++i;
        } else if (c == u'\r') {
            out.append(QChar(kCrSymbol));
        } else if (c == u'\n') {
            out.append(QChar(kLfSymbol));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString toModelText(const QString& widget) {
    QString out;
    out.reserve(widget.size() + widget.count(u'\n'));
    for (const QChar c : widget) {
        // U+2029 and U+2028 are the paragraph and line separators Qt's text documents use inside a
        // selection.
        if (c == u'\n' || c == QChar(0x2029) || c == QChar(0x2028))
            out.append(io::kCrLf);
        else if (c == QChar(kCrSymbol))
            out.append(u'\r');
        else if (c == QChar(kLfSymbol))
            out.append(u'\n');
        else
            out.append(c);
    }
    return out;
}

int toWidgetPos(const QString& model, int pos) {
    int w = 0;
    for (int i = 0; i < pos && i < model.size(); ++i) {
        // A position between CR and LF lands after the break: in "a\r\nb", position 2 gives 2, as
        // position 3 does.
        if (model[i] == u'\r' && i + 1 < model.size() && model[i + 1] == u'\n')
            ++i;
        ++w;
    }
    return w;
}

int toModelPos(const QString& widget, int pos) {
    int m = 0;
    for (int i = 0; i < pos && i < widget.size(); ++i)
        m += widget[i] == u'\n' ? 2 : 1;
    return m;
}

int modelSpan(const QString& model, int start, int count) {
    int i = start;
    for (int w = 0; w < count && i < model.size(); ++w)
        i += model[i] == u'\r' && i + 1 < model.size() && model[i + 1] == u'\n' ? 2 : 1;
    return i - start;
}

QString representableOnly(const QString& widget) {
    QString out;
    out.reserve(widget.size());
    for (const QChar c : widget)
        if (c == u'\n' || c == QChar(kCrSymbol) || c == QChar(kLfSymbol) || io::representable(c))
            out.append(c);
    return out;
}

QString singleLine(const QString& widget) {
    QString out = representableOnly(widget);
    // The symbols go as well, because toModelText() would turn them back into CR and LF.
    out.remove(u'\n');
    out.remove(u'\r');
    out.remove(QChar(kLfSymbol));
    out.remove(QChar(kCrSymbol));
    return out;
}

} // namespace binding
