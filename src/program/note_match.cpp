/*
 * Does the text work of the search: folds texts, splits a query into terms, finds them and cuts
 * the line shown for a found note. It all rests on folding one UTF-16 unit to exactly one, so that
 * an offset in the folded text is valid in the original. matchLine relies on this when it searches
 * the folded copy and cuts the text itself by the same numbers. Queries and notes go through one
 * table, which is what makes them comparable.
 */
#include "program/note_match.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <memory>

namespace program {
namespace {

// The folded form of every character of the Basic Multilingual Plane, made once; a half of a
// surrogate pair stands for itself.
const std::array<char16_t, 0x10000>& foldTable() {
    // A local static is initialised once even when two threads arrive together, as the background
    // reading and a search on the event thread may.
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        for (unsigned u = 0; u < 0x10000; ++u) {
            QChar c{char16_t(u)};
            if (c.isSurrogate()) {
                (*t)[u] = char16_t(u);
                continue;
            }
            // A composed letter becomes its base letter: "é" (e and an acute) is "e".
            for (int depth = 0; depth < 4 && c.decompositionTag() == QChar::Canonical; ++depth) {
                const QString d = c.decomposition();
                // A table entry holds one unit, so a character whose base needs a surrogate pair
                // is left as it is.
                if (d.isEmpty() || d.at(0).isSurrogate())
                    break;
                // Only the first character is kept; the accents after it are dropped, which keeps
                // the length unchanged.
                c = d.at(0);
            }
            (*t)[u] = c.toCaseFolded().unicode();
        }
        return t;
    }();
    return *table;
}

constexpr int kBefore = 30; // characters of context before a match
constexpr int kAfter = 60;  // and after it
const QString kCut = QStringLiteral("...");

bool isBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString foldedForMatch(const QString& text) {
    const auto& table = foldTable();
    QString out(text.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        o[i] = table[in[i]];
    return out;
}

// Goes through the folded query once, taking a word or a quoted phrase at a time: tea "red cup"
// gives "tea" and "red cup".
QStringList queryTerms(const QString& query) {
    QStringList terms;
    const QString q = foldedForMatch(query);
    qsizetype i = 0;
    const qsizetype n = q.size();
    while (i < n) {
        if (q.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        if (q.at(i) == QLatin1Char('"')) {
            const qsizetype close = q.indexOf(QLatin1Char('"'), i + 1);
            // With no closing quote the phrase runs to the end, and i then passes n and ends the
            // loop.
            end = close < 0 ? n : close;
            const QString phrase = q.mid(i + 1, end - i - 1).trimmed();
            if (!phrase.isEmpty())
                terms.append(phrase);
            i = end + 1;
            continue;
        }
        // A quote ends a word even without a blank: ab"c d" gives "ab" and "c d".
        while (end < n && !q.at(end).isSpace() && q.at(end) != QLatin1Char('"'))
            ++end;
        terms.append(q.mid(i, end - i));
        i = end;
    }
    // Done after folding, so "Tea tea" is one term.
    terms.removeDuplicates();
    return terms;
}

bool holdsAll(const QString& folded, const QStringList& terms) {
    if (terms.isEmpty())
        return false;
    return std::all_of(terms.begin(), terms.end(),
                       [&folded](const QString& t) { return folded.contains(t); });
}

std::optional<app::TextSpan> firstMatch(const QString& folded, const QStringList& terms) {
    std::optional<app::TextSpan> best;
    for (const QString& t : terms) {
        const qsizetype at = folded.indexOf(t);
        // When two terms start at the same place, the one earlier in the list is kept, even if it
        // is shorter.
        if (at >= 0 && (!best || at < best->start))
            best = app::TextSpan{int(at), int(t.size())};
    }
    return best;
}

app::FoundLine matchLine(const QString& text, const QStringList& terms) {
    const QString folded = foldedForMatch(text);
    const std::optional<app::TextSpan> first = firstMatch(folded, terms);
    if (!first)
        return {};
    qsizetype lineStart = first->start;
    while (lineStart > 0 && !isBreak(text.at(lineStart - 1)))
        --lineStart;
    // The search for the line's end starts behind the match, so a break inside a phrase does not
    // cut it.
    qsizetype lineEnd = first->start + first->length;
    while (lineEnd < text.size() && !isBreak(text.at(lineEnd)))
        ++lineEnd;
    // A phrase may run over a line break: the line then ends where the match does.
    lineEnd = std::max<qsizetype>(lineEnd, first->start + first->length);

    qsizetype from = lineStart;
    // With the line starting at 0 and the match at 50, the cut falls at 20; a blank at 24 moves it
    // to 25, and with none from 20 to 31 it stays inside a word.
    if (first->start - lineStart > kBefore) {
        from = first->start - kBefore;
        // From the start of a word, where one begins near.
        for (qsizetype i = from; i < first->start && i < from + 12; ++i)
            if (text.at(i).isSpace()) {
                from = i + 1;
                break;
            }
    }
    qsizetype to = lineEnd;
    if (lineEnd - (first->start + first->length) > kAfter) {
        to = first->start + first->length + kAfter;
        // Looks back for a blank to end on: a match ending at 40 in a long line puts the cut at
        // 100, and a last blank at 95 moves it there. It never goes back into the match.
        for (qsizetype i = to; i > first->start + first->length && i > to - 12; --i)
            if (text.at(i - 1).isSpace()) {
                to = i - 1;
                break;
            }
    }
    app::FoundLine line;
    const bool cutBefore = from > lineStart;
    const bool cutAfter = to < lineEnd;
    QString part = text.mid(from, to - from);
    // Each break becomes one blank, so the offsets found in the folded part still fit.
    part.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.text = (cutBefore ? kCut : QString()) + part + (cutAfter ? kCut : QString());
    // The bold spans count from the start of line.text, so a leading "..." moves them by 3.
    const int shift = cutBefore ? int(kCut.size()) : 0;

    // Every match on the shown part, overlapping ones joined.
    std::vector<app::TextSpan> spans;
    const QString shown = folded.mid(from, to - from);
    // Stepping by one finds overlapping matches too: "ana" in "banana" stands at 1 and 3.
    for (const QString& t : terms)
        for (qsizetype at = shown.indexOf(t); at >= 0; at = shown.indexOf(t, at + 1))
            spans.push_back({int(at), int(std::min<qsizetype>(t.size(), shown.size() - at))});
    std::sort(spans.begin(), spans.end(),
              [](const app::TextSpan& a, const app::TextSpan& b) { return a.start < b.start; });
    // The joining needs the spans sorted by start. For "ana" in "banana", 1 to 4 and 3 to 6 become
    // one span at 1 of length 5; the larger length is kept so that a short match inside a long one
    // does not shrink it.
    for (const app::TextSpan& s : spans) {
        if (!line.bold.empty() &&
            s.start + shift <= line.bold.back().start + line.bold.back().length) {
            app::TextSpan& last = line.bold.back();
            last.length = std::max(last.length, s.start + shift + s.length - last.start);
        } else {
            line.bold.push_back({s.start + shift, s.length});
        }
    }
    return line;
}

} // namespace program
