#pragma once

#include "app/note_search.h"
#include "io/code_page.h"

#include <QString>
#include <QStringList>

#include <QByteArray>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

// The search across every note: an index of what each note holds, in memory, read on a thread
// of its own the first time it is asked for and kept current by every change of a note after.
namespace program {

// A note as the index holds it, in UTF-8, which takes a byte for most letters of a note: its
// text as the panel shows it, and folded for matching (a match of UTF-8 bytes is a match of the
// characters).
struct IndexedNote {
    QByteArray text;
    QByteArray folded;
};

class NoteFinder final : public app::NoteSearch {
public:
    // Over the notes of a data folder; nothing is read until start().
    explicit NoteFinder(QString dataFolder);
    // Tells the reading to stop and waits for it, which ends at the note it is reading.
    ~NoteFinder() override;
    NoteFinder(const NoteFinder&) = delete;
    NoteFinder& operator=(const NoteFinder&) = delete;

    // Begins reading every note in the background (once; later calls do nothing). The code page
    // in use is taken now.
    void start();
    // Reads every note again in the background, as after a change of many at once.
    void readAgain();
    // The named files of the data folder changed (written, removed, renamed, made): each note
    // among them is read again now, and what the background reads of it later is dropped.
    void filesChanged(const QStringList& names);

    // Shows a found day: set by the program to the steps of a click on the day.
    std::function<void(const QDate& day, const app::TextSpan& match)> show;

    std::vector<QDate> find(const QString& query) override;
    bool complete() override;
    app::FoundLine line(const QDate& day, const QString& query) override;
    void choose(const QDate& day, const QString& query) override;

    // Returns once the background reading has ended, what it read not taken in yet (what a test
    // waits for).
    void settle();
    // What the index holds: the notes in it, and the text of one as the panel would show it.
    int size();
    QString textOf(const QDate& day);

private:
    struct Reading;
    static void readAll(const QString& folder, const io::Decoder& decode,
                        const std::shared_ptr<Reading>& reading);
    // Takes in what the background read since, but for the notes changed after it began.
    void takeIn();
    void stop();
    const QStringList& termsOf(const QString& query);
    const IndexedNote* noteOn(const QDate& day) const;

    QString folder_;
    std::map<qint64, IndexedNote> notes_; // by the day's Julian day number
    std::shared_ptr<Reading> reading_;
    std::thread thread_;
    std::set<qint64> changedSince_; // the notes changed since the reading began
    bool started_ = false;
    bool complete_ = false;
    QString lastQuery_;
    QStringList lastTerms_;
    // The terms in UTF-8, each with its searcher, made once a query.
    std::vector<QByteArray> lastBytes_;
    std::vector<std::boyer_moore_horspool_searcher<const char*>> searchers_;
};

// A note's text as the notes panel shows it once loaded (each line followed by CR LF), from the
// file's bytes as the code page reads them.
QString noteText(const QString& decoded);

} // namespace program
