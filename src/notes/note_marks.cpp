#include "notes/note_marks.h"

#include "notes/note_names.h"

#include <QStringMatcher>

namespace notes {

CellMarks noteMarks(const QString& joinedList, const QString& yearText, int listIndex,
                    const CellCaptions& captions) {
    CellMarks marks{};
    // Every key is the month's prefix YY-M- followed by a caption and ";". A caption holds no
    // ";", so a key occurs at a place exactly when the prefix occurs there and the text from
    // the prefix's end to the next ";" is the caption. One search for the prefix therefore
    // answers all cells at once, where a search per key would read the list 38 times.
    const QString prefix = noteName(yearText, listIndex, QString());
    const QStringMatcher matcher(prefix);
    const QStringView list(joinedList);
    for (qsizetype at = matcher.indexIn(list); at >= 0; at = matcher.indexIn(list, at + 1)) {
        const qsizetype start = at + prefix.size();
        const qsizetype end = list.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            break;
        const QStringView day = list.sliced(start, end - start);
        for (int i = 0; i < kMarkedCells; ++i)
            if (!captions[i].isEmpty() && captions[i] == day)
                marks[i] = true;
    }
    // A caption with a ";" of its own falls outside that reasoning: search for its key.
    for (int i = 0; i < kMarkedCells; ++i)
        if (captions[i].contains(QLatin1Char(';')))
            marks[i] =
                joinedList.contains(noteName(yearText, listIndex, captions[i]) + QLatin1Char(';'));
    return marks;
}

} // namespace notes
