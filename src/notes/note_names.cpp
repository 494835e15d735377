#include "notes/note_names.h"

#include "app/captions.h"
#include "io/code_page.h"
#include "io/text_file.h"

namespace notes {

QString noteName(const QString& yearText, int listIndex, const QString& dayCaption) {
    return yearText.right(2) + QLatin1Char('-') + QString::number(listIndex + 1) +
           QLatin1Char('-') + dayCaption;
}

QString selectedDayName(const QString& yearText, const QString& frameCaption) {
    const qsizetype dash = frameCaption.indexOf(QLatin1Char('-'));
    return yearText.right(2) + QLatin1Char('-') +
           (dash < 0 ? frameCaption : frameCaption.mid(dash + 1));
}

bool daySelected(const QString& frameCaption) {
    return frameCaption.startsWith(app::notesCaptionFor(QString()));
}

QString noteFileText(const QString& text) {
    return text.endsWith(io::kCrLf) ? text : text + io::kCrLf;
}

bool noteFits(const QString& text, qsizetype limit) {
    const qsizetype end = text.endsWith(io::kCrLf) ? 0 : io::kCrLf.size();
    const int most = io::maxBytesPerChar(io::codePage());
    if (text.size() > limit)
        return false;
    if (text.size() * most + end <= limit)
        return true;
    return most > 1 && io::encode(text).size() + end <= limit;
}

} // namespace notes
