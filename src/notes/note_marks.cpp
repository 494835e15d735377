#include "notes/note_marks.h"

#include "notes/note_files.h"

#include <QStringMatcher>

namespace notes {

QString joinedNoteList(const QStringList& names) {
    qsizetype size = 0;
    for (const QString& n : names)
        size += n.size() + 1;
    QString joined;
    joined.reserve(size);
    for (const QString& n : names) {
        joined += n;
        joined += QLatin1Char(';');
    }
    return joined;
}

CellMarks noteMarks(const QString& joinedList, const QString& yearText, int listIndex,
                    const CellCaptions& captions) {
    CellMarks marks{};
    for (int i = 0; i < kMarkedCells; ++i) {
        if (captions[i].isEmpty())
            continue;
        const QStringMatcher key(noteName(yearText, listIndex, captions[i]) + QLatin1Char(';'));
        marks[i] = key.indexIn(joinedList) >= 0;
    }
    return marks;
}

} // namespace notes
