#include "schedule/time_entry.h"

#include "io/text_file.h"
#include "ui/control.h"

#include <QStringView>

#include <algorithm>
#include <optional>

namespace schedule {
namespace {

// What goes in ahead of the digit, or nothing when the digit is refused. The first line is
// judged by the caret alone; later lines by how the text before the caret ends.
std::optional<QString> prefixFor(QStringView before) {
    const qsizetype p = before.size();
    switch (p) {
    case 0:
    case 1:
    case 4: return QString();
    case 2: return QStringLiteral(":");
    case 3: return std::nullopt;
    case 5: return io::kCrLf;
    default: break;
    }
    const auto at = [&](qsizetype fromEnd) { return before.at(p - fromEnd); };
    const auto crLfAt = [&](qsizetype fromEnd) {
        return at(fromEnd) == u'\r' && at(fromEnd - 1) == u'\n';
    };
    if (crLfAt(2) || crLfAt(3) || at(2) == u':')
        return QString();
    if (crLfAt(4))
        return QStringLiteral(":");
    if (at(3) == u':')
        return io::kCrLf;
    return std::nullopt;
}

} // namespace

TimeKey filterTimeKey(const QString& text, int caret, int charCode) {
    if (charCode == ui::key::Backspace || charCode == ui::key::Enter)
        return {TimeKey::Action::PassOn, text, caret};
    if (charCode < '0' || charCode > '9')
        return {TimeKey::Action::Discard, text, caret};
    const int p = std::clamp(caret, 0, int(text.size()));
    const std::optional<QString> prefix = prefixFor(QStringView(text).left(p));
    if (!prefix)
        return {TimeKey::Action::Discard, text, p};
    const QString inserted = *prefix + QChar(char16_t(charCode));
    return {TimeKey::Action::Insert, text.left(p) + inserted + text.mid(p),
            p + int(inserted.size())};
}

} // namespace schedule
