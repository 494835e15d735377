#include "notes/note_marks.h"

#include "notes/note_names.h"

namespace notes {
namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A month's prefix (YY-M- or YY-MM-) numbered below kPrefixes: the year's two digits, then the
// month's digits as they stand, so "1" and "01" stay apart.
constexpr int kPrefixes = 100 * 110;

struct Prefix {
    std::size_t length = 0; // 0: no prefix stands there
    int number = 0;
};

Prefix prefixAt(std::string_view text, std::size_t at) {
    if (at + 5 > text.size() || !digit(text[at]) || !digit(text[at + 1]) || text[at + 2] != '-')
        return {};
    std::size_t end = at + 3;
    while (end < text.size() && end < at + 5 && digit(text[end]))
        ++end;
    if (end == at + 3 || end >= text.size() || text[end] != '-')
        return {};
    const int year = (text[at] - '0') * 10 + (text[at + 1] - '0');
    const int month =
        end == at + 4 ? text[at + 3] - '0' : 10 + (text[at + 3] - '0') * 10 + (text[at + 4] - '0');
    return {end + 1 - at, year * 110 + month};
}

} // namespace

NoteIndex::NoteIndex(QByteArray joinedUtf8) : joined_(std::move(joinedUtf8)) {
    const std::string_view text(joined_.constData(), std::size_t(joined_.size()));
    struct Found {
        int prefix;
        Day day;
    };
    std::vector<Found> found;
    // A prefix has a "-" as its third character: only the places two before a "-" are looked at.
    for (std::size_t dash = text.find('-', 2); dash != std::string_view::npos;
         dash = text.find('-', dash + 1)) {
        const std::size_t at = dash - 2;
        const Prefix p = prefixAt(text, at);
        if (p.length == 0)
            continue;
        const std::size_t start = at + p.length;
        const std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            continue;
        found.push_back({p.number, {std::uint32_t(start), std::uint32_t(end - start)}});
    }
    // Grouped by prefix with one counting pass: no sorting and no allocation per entry.
    first_.assign(kPrefixes + 1, 0);
    for (const Found& f : found)
        ++first_[std::size_t(f.prefix) + 1];
    for (std::size_t k = 1; k < first_.size(); ++k)
        first_[k] += first_[k - 1];
    days_.resize(found.size());
    std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
    for (const Found& f : found)
        days_[next[std::size_t(f.prefix)]++] = f.day;
}

CellMarks NoteIndex::marks(const QString& yearText, int listIndex,
                           const CellCaptions& captions) const {
    CellMarks marks{};
    // Every key is the month's prefix YY-M- followed by a caption and ";". A caption holds no
    // ";", so a key occurs at a place exactly when the prefix occurs there and the text from
    // the prefix's end to the next ";" is the caption.
    const QByteArray prefix = noteName(yearText, listIndex, QString()).toUtf8();
    const std::string_view key(prefix.constData(), std::size_t(prefix.size()));
    const std::string_view text(joined_.constData(), std::size_t(joined_.size()));
    std::vector<std::string_view> found;
    const Prefix p = prefixAt(key, 0);
    if (p.length == key.size() && !first_.empty()) {
        for (std::uint32_t i = first_[std::size_t(p.number)]; i < first_[std::size_t(p.number) + 1];
             ++i)
            found.push_back(text.substr(days_[i].at, days_[i].length));
    } else if (p.length != key.size()) {
        // A prefix of another shape (a year text that is not four digits): search for it.
        for (qsizetype at = joined_.indexOf(prefix); at >= 0;
             at = joined_.indexOf(prefix, at + 1)) {
            const std::size_t start = std::size_t(at + prefix.size());
            const std::size_t end = text.find(';', start);
            if (end == std::string_view::npos)
                break;
            found.push_back(text.substr(start, end - start));
        }
    }
    for (int i = 0; i < app::kDayCells; ++i) {
        if (captions[i].isEmpty())
            continue;
        if (captions[i].contains(QLatin1Char(';'))) {
            // A caption with a ";" of its own falls outside that reasoning: search for its key.
            marks[i] = joined_.contains(
                (noteName(yearText, listIndex, captions[i]) + QLatin1Char(';')).toUtf8());
            continue;
        }
        const QByteArray day = captions[i].toUtf8();
        for (const std::string_view d : found)
            if (d == std::string_view(day.constData(), std::size_t(day.size())))
                marks[i] = true;
    }
    return marks;
}

CellMarks noteMarks(const QString& joinedList, const QString& yearText, int listIndex,
                    const CellCaptions& captions) {
    return NoteIndex(joinedList.toUtf8()).marks(yearText, listIndex, captions);
}

} // namespace notes
