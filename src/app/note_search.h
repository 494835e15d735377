#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace app {

// A run of characters of a text: where it begins and how many it takes.
struct TextSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The line a search shows for a day it found, with the runs that matched, drawn in bold.
struct FoundLine {
    QString text;
    std::vector<TextSpan> bold;
};

// The search across every note that File > Find in Notes... shows (the program's). Used on the
// event thread alone.
class NoteSearch {
public:
    virtual ~NoteSearch() = default;
    // The days whose notes hold every word and phrase of the query, newest first; none for a
    // query without a word. Until every note is read, what is read so far.
    virtual std::vector<QDate> find(const QString& query) = 0;
    // Whether every note has been read.
    virtual bool complete() = 0;
    // The line shown for a day of the query's results: the day, a dash and the note's line with
    // the first match.
    virtual FoundLine line(const QDate& day, const QString& query) = 0;
    // Shows the day in the main window through the steps of a click on its cell, the month and
    // year changed as needed, and selects the query's first match in its note.
    virtual void choose(const QDate& day, const QString& query) = 0;
    // Set by the window that shows the search: a note changed, so its results may have.
    std::function<void()> changed;
};

// Between File > Find in Notes... and the desktop's window of the search.
struct FindChannel {
    // Set by the desktop: shows the window over the search (made at its first showing) or
    // brings it to the front. Unset, nothing is shown.
    std::function<void(NoteSearch&)> show;
};

} // namespace app
