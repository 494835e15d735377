#include "notes/note_marks.h"

#include "notes/note_names.h"

namespace notes {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of a month's prefix standing at `at` (YY-M- or YY-MM-), or 0.
qsizetype prefixAt(std::string_view text, std::size_t at) {
    if (at + 5 > text.size() || !digit(text[at]) || !digit(text[at + 1]) || text[at + 2] != '-')
        return 0;
    std::size_t end = at + 3;
    while (end < text.size() && end < at + 5 && digit(text[end]))
        ++end;
    if (end == at + 3 || end >= text.size() || text[end] != '-')
        return 0;
    return qsizetype(end + 1 - at);
}

} // namespace

NoteIndex::NoteIndex(QByteArray joinedUtf8) : joined_(std::move(joinedUtf8)) {
    const std::string_view text(joined_.constData(), std::size_t(joined_.size()));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const qsizetype length = prefixAt(text, at);
        if (length == 0)
            continue;
        const std::size_t start = at + std::size_t(length);
        const std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            continue;
        days_[QByteArray(text.data() + at, length)].push_back(text.substr(start, end - start));
    }
}

CellMarks NoteIndex::marks(const QString& yearText, int listIndex,
                           const CellCaptions& captions) const {
    CellMarks marks{};
    // Every key is the month's prefix YY-M- followed by a caption and ";". A caption holds no
    // ";", so a key occurs at a place exactly when the prefix occurs there and the text from
    // the prefix's end to the next ";" is the caption.
    const QByteArray prefix = noteName(yearText, listIndex, QString()).toUtf8();
    const std::string_view text(joined_.constData(), std::size_t(joined_.size()));
    std::vector<std::string_view> found;
    if (prefixAt(std::string_view(prefix.constData(), std::size_t(prefix.size())), 0) ==
        prefix.size()) {
        found = days_.value(prefix);
    } else {
        // A prefix of another shape (a year text that is not four digits): search for it.
        for (qsizetype at = joined_.indexOf(prefix); at >= 0; at = joined_.indexOf(prefix, at + 1)) {
            const std::size_t start = std::size_t(at + prefix.size());
            const std::size_t end = text.find(';', start);
            if (end == std::string_view::npos)
                break;
            found.push_back(text.substr(start, end - start));
        }
    }
    for (int i = 0; i < kMarkedCells; ++i) {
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
