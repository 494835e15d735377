/*
 * Answers searches from an index of the notes held in memory by day. A background thread reads the
 * files into a shared Reading, and the event thread moves what has arrived into notes_ through
 * takeIn, so the answers grow while the reading goes on. The list and the end flag in Reading are
 * used under its lock; notes_, changedSince_ and the cached terms have none and must stay on the
 * event thread. A file reported as changed is read at once, and its entry wins over the
 * background's copy.
 */
#include "program/note_finder.h"

#include "io/file_error.h"
#include "io/folder_names.h"
#include "io/text_file.h"
#include "notes/note_names.h"
#include "program/note_match.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace program {

// What the background reading shares with the event thread: the notes read and not taken in
// yet, whether it has ended, and the word to stop.
struct NoteFinder::Reading {
    // Atomic because stop sets it without the lock while the thread looks at it between notes.
    std::atomic<bool> cancel{false};
    std::mutex lock;
    std::vector<std::pair<qint64, IndexedNote>> read;
    bool done = false;
};

namespace {

// UTF-8 in an array of its own size: the conversion leaves room for three bytes a character,
// and a shrink in place would leave that room as holes between the notes kept.
QByteArray utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return QByteArray(bytes.constData(), bytes.size());
}

IndexedNote indexed(const QString& text) {
    return IndexedNote{utf8(text), utf8(foldedForMatch(text))};
}

bool holdsAllBytes(const QByteArray& folded,
                   const std::vector<std::boyer_moore_horspool_searcher<const char*>>& terms) {
    // all_of is true for an empty list, so without this a blank query would match every note.
    if (terms.empty())
        return false;
    const char* begin = folded.constData();
    const char* end = begin + folded.size();
    return std::all_of(terms.begin(), terms.end(), [begin, end](const auto& search) {
        return search(begin, end).first != end;
    });
}

} // namespace

QString noteText(const QString& decoded) {
    QString text;
    // Two more characters leave room for a CR LF after a last line that had none.
    text.reserve(decoded.size() + 2);
    for (const QString& line : io::splitLines(decoded))
        text += line + io::kCrLf;
    return text;
}

NoteFinder::NoteFinder(QString dataFolder) : folder_(std::move(dataFolder)) {}

NoteFinder::~NoteFinder() {
    stop();
}

// The flag goes first so that the join waits for one note at most, not for the whole folder. The
// thread must be joined before thread_ is assigned again or destroyed, since either ends the
// program while it is joinable.
void NoteFinder::stop() {
    if (reading_)
        reading_->cancel = true;
    if (thread_.joinable())
        thread_.join();
    reading_.reset();
}

void NoteFinder::start() {
    if (!started_)
        readAgain();
}

void NoteFinder::readAgain() {
    stop();
    started_ = true;
    complete_ = false;
    // A change reported before now is already on the disk for the new reading to find, so only
    // later ones count.
    changedSince_.clear();
    reading_ = std::make_shared<Reading>();
    // The decoder is made here, on the event thread: the thread shares nothing else with it.
    thread_ = std::thread(&NoteFinder::readAll, folder_, io::decoderInUse(), reading_);
    if (changed)
        changed();
}

void NoteFinder::readAll(const QString& folder, const io::Decoder& decode,
                         const std::shared_ptr<Reading>& reading) {
    const QString base = folder + QLatin1Char('/');
    std::vector<std::pair<qint64, QString>> names;
    io::forEachName(io::fileNames(folder), [&names](QByteArrayView name) {
        if (!io::nameIsText(name))
            return;
        const QString text = QString::fromUtf8(name);
        if (const QDate day = notes::noteDate(text); day.isValid())
            names.emplace_back(day.toJulianDay(), text);
    });
    // The newest first: a search before the end already finds the days most often looked for.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [day, name] : names) {
        // Leaves done unset: a reading told to stop is never taken for a complete one.
        if (reading->cancel)
            return;
        try {
            // The file is read and folded before the lock is taken, so the event thread waits for
            // no more than an append.
            IndexedNote note = indexed(noteText(decode(io::readFileBytes(base + name))));
            const std::lock_guard<std::mutex> hold(reading->lock);
            reading->read.emplace_back(day, std::move(note));
        } catch (const io::FileError&) {
            // Left out, as the panel would show it empty.
        }
    }
    // Set under the lock after the last note is added, so whoever sees done also holds every note
    // read.
    const std::lock_guard<std::mutex> hold(reading->lock);
    reading->done = true;
}

void NoteFinder::takeIn() {
    if (!reading_)
        return;
    std::vector<std::pair<qint64, IndexedNote>> read;
    bool done = false;
    {
        const std::lock_guard<std::mutex> hold(reading_->lock);
        // The swap empties the shared list in one short step; the notes go into the map after the
        // lock is released.
        read.swap(reading_->read);
        done = reading_->done;
    }
    for (auto& [day, note] : read)
        if (!changedSince_.count(day))
            notes_[day] = std::move(note);
    if (done) {
        // settle may have joined the thread already, and a second join would throw.
        if (thread_.joinable())
            thread_.join();
        reading_.reset();
        // The set may be emptied only here or at a new reading: until the last note is taken in,
        // an older copy could still arrive.
        changedSince_.clear();
        complete_ = true;
    }
}

void NoteFinder::filesChanged(const QStringList& names) {
    bool any = false;
    for (const QString& name : names) {
        const QDate day = notes::noteDate(name);
        if (!day.isValid())
            continue;
        any = true;
        const qint64 key = day.toJulianDay();
        // Noted even when the file turns out to be gone, or the background's earlier copy would
        // bring the removed note back.
        if (reading_)
            changedSince_.insert(key);
        try {
            notes_[key] =
                indexed(noteText(io::decode(io::readFileBytes(folder_ + QLatin1Char('/') + name))));
        } catch (const io::FileError&) {
            // A file that cannot be read leaves the index; this is how a removed note, or the old
            // name of a renamed one, disappears.
            notes_.erase(key);
        }
    }
    if (any && changed)
        changed();
}

const QStringList& NoteFinder::termsOf(const QString& query) {
    // The terms are kept because line asks for them again for each found day with the same query.
    if (query != lastQuery_ || lastTerms_.isEmpty()) {
        lastQuery_ = query;
        lastTerms_ = queryTerms(query);
        lastBytes_.clear();
        searchers_.clear();
        for (const QString& t : lastTerms_)
            lastBytes_.push_back(t.toUtf8());
        // A searcher keeps pointers into the bytes of lastBytes_, not a copy, so those arrays must
        // stay unchanged as long as the searchers are used.
        for (const QByteArray& t : lastBytes_)
            searchers_.emplace_back(t.constData(), t.constData() + t.size());
    }
    return lastTerms_;
}

const IndexedNote* NoteFinder::noteOn(const QDate& day) const {
    const auto it = notes_.find(day.toJulianDay());
    return it == notes_.end() ? nullptr : &it->second;
}

std::vector<QDate> NoteFinder::find(const QString& query) {
    takeIn();
    // Called for its effect: it fills searchers_, which stay empty for a query without terms.
    termsOf(query);
    std::vector<QDate> days;
    if (searchers_.empty())
        return days;
    // The map runs by ascending day, so going backwards gives the newest first.
    for (auto it = notes_.rbegin(); it != notes_.rend(); ++it)
        if (holdsAllBytes(it->second.folded, searchers_))
            days.push_back(QDate::fromJulianDay(it->first));
    return days;
}

bool NoteFinder::complete() {
    takeIn();
    return complete_;
}

app::FoundLine NoteFinder::line(const QDate& day, const QString& query) {
    // Reads the index as the last takeIn left it; a day no longer there gives an empty line.
    const IndexedNote* note = noteOn(day);
    return note ? matchLine(QString::fromUtf8(note->text), termsOf(query)) : app::FoundLine{};
}

void NoteFinder::choose(const QDate& day, const QString& query) {
    // Stays empty when the note or its match has gone since the search; the day is shown all the
    // same.
    app::TextSpan match;
    if (const IndexedNote* note = noteOn(day))
        match = firstMatch(foldedForMatch(QString::fromUtf8(note->text)), termsOf(query))
                    .value_or(app::TextSpan{});
    if (show)
        show(day, match);
}

void NoteFinder::settle() {
    if (thread_.joinable())
        thread_.join();
}

int NoteFinder::size() {
    takeIn();
    return int(notes_.size());
}

QString NoteFinder::textOf(const QDate& day) {
    takeIn();
    const IndexedNote* note = noteOn(day);
    return note ? QString::fromUtf8(note->text) : QString();
}

} // namespace program
