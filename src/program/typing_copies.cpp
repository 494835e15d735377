/*
 * Keeps unsaved editor text on disk by comparing each editor with what was last asked for it and
 * handing the differences to a worker thread as write or remove jobs. adoptLeftovers has to run
 * first, since follow does nothing until then. After that, follow queues jobs, the worker performs
 * them without showing a box, and tell collects their outcomes on the caller's thread and shows
 * the failures. The job queue and the outcomes are the state both threads touch, under one mutex;
 * everything else in TypingCopies belongs to the caller. At the end, settle makes sure no job is
 * still running or waiting.
 */
#include "program/typing_copies.h"

#include "app/form1.h"
#include "app/program_name.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "program/editor_document.h"
#include "program/kept_copies.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

namespace program {
namespace {

// What the copies of one file share: a failure is told once, and again after a success.
QString noticeOf(const QString& folder, const QString& file) {
    // The number is fixed at 1, so copies numbered 1 and 2 of one file count as the same failure.
    return folder + QLatin1Char('/') + recoveryCopyName(file, 1);
}

} // namespace

// The thread that writes and removes the copies, one job at a time in the order asked; a job
// asked for a path replaces one that still waits for it.
struct TypingCopies::Worker {
    struct Job {
        QString path;
        std::optional<QString> text; // nothing: the copy is removed
        QString file;
    };
    struct Outcome {
        QString notice;
        bool ok = true;
        int number = 0;
        QString text;
    };

    // Stopping drops no job: run returns only once the queue is empty, so writes already asked for
    // still reach the disk. Without a first put there is no thread to wait for.
    ~Worker() {
        {
            const QMutexLocker lock(&mutex);
            stop = true;
            wake.wakeAll();
        }
        if (thread)
            thread->wait();
    }

    // Three quick edits of one file leave one waiting job, the last. A job already being performed
    // is no longer in the queue, so it finishes first and the newer one follows it. The thread
    // starts with the first job.
    void put(Job job) {
        const QMutexLocker lock(&mutex);
        std::erase_if(jobs, [&](const Job& j) { return j.path == job.path; });
        jobs.push_back(std::move(job));
        if (!thread) {
            thread.reset(QThread::create([this] { run(); }));
            thread->start();
        }
        wake.wakeOne();
    }

    // An empty queue is not enough, because run takes a job out before performing it; busy covers
    // that gap.
    void settle() {
        QMutexLocker lock(&mutex);
        while (!jobs.empty() || busy)
            idle.wait(&mutex);
    }

    std::vector<Outcome> take() {
        const QMutexLocker lock(&mutex);
        return std::exchange(outcomes, {});
    }

    void run() {
        QMutexLocker lock(&mutex);
        for (;;) {
            while (jobs.empty() && !stop)
                wake.wait(&mutex);
            if (jobs.empty())
                return;
            const Job job = jobs.front();
            jobs.pop_front();
            busy = true;
            // The disk work runs unlocked, so put and take do not wait for a slow write.
            lock.unlock();
            const std::optional<Outcome> outcome = perform(job);
            lock.relock();
            if (outcome)
                outcomes.push_back(*outcome);
            busy = false;
            if (jobs.empty())
                idle.wakeAll();
        }
    }

    // Works from the job alone, as it runs without the lock. A removal yields no outcome; a write
    // yields one either way, since a success clears the earlier failure notice.
    static std::optional<Outcome> perform(const Job& job) {
        const QFileInfo info(job.path);
        if (!job.text) {
            // exists() follows a link and is false when its target is gone, so the link itself is
            // asked for too.
            if (info.exists() || info.isSymLink())
                io::removeFile(job.path);
            return std::nullopt;
        }
        const QString notice = noticeOf(info.path(), job.file);
        try {
            // The state folder removed while the program runs is made again.
            if (!QFileInfo(info.path()).isDir())
                io::makeFolder(info.path());
            io::writeFile(job.path, *job.text);
            return Outcome{notice, true, 0, {}};
        } catch (const io::FileError& e) {
            std::fprintf(stderr, "%s: the text of %s that is not saved could not be kept: %s\n",
                         qUtf8Printable(app::kProgramName), qUtf8Printable(job.file),
                         qUtf8Printable(e.description()));
            return Outcome{notice, false, e.number(),
                           e.numberedLine() +
                               QStringLiteral("\nThe text of %1 that is not saved could not be "
                                              "kept as %2 while it is typed.")
                                   .arg(job.file, QDir::toNativeSeparators(job.path))};
        }
    }

    QMutex mutex;
    QWaitCondition wake, idle;
    std::deque<Job> jobs;
    std::vector<Outcome> outcomes;
    bool busy = false;
    bool stop = false;
    std::unique_ptr<QThread> thread;
};

TypingCopies::TypingCopies(app::Form1& f) : f_(f), worker_(std::make_unique<Worker>()) {}

// Defined here, where Worker is a complete type, as unique_ptr needs to delete it.
TypingCopies::~TypingCopies() = default;

// Only a folder that was found is remembered; while there is none, each call asks again.
QString TypingCopies::folder() {
    if (folder_.isEmpty()) {
        const QString state = f_.services.stateFolder();
        if (!state.isEmpty())
            folder_ = state + QStringLiteral("/typing");
    }
    return folder_;
}

QStringList TypingCopies::names() {
    const QString dir = folder();
    return dir.isEmpty()
               ? QStringList()
               : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool TypingCopies::adoptLeftovers() {
    if (adopted_)
        return false;
    // Set before the folder is looked at, so follow may write even when there was nothing to
    // adopt.
    adopted_ = true;
    const QString dir = folder();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    // One program runs per data folder: what a killed write left here is no one's.
    io::removeLeftTemporaries(dir, 0);
    bool kept = false;
    for (const QString& name : names()) {
        const auto file = recoveredFile(name);
        if (!file)
            continue;
        const QString path = dir + QLatin1Char('/') + name;
        QString text;
        try {
            text = io::decode(io::readFileBytes(path));
        } catch (const io::FileError&) {
            leftovers_.append(name);
            continue;
        }
        // Beside its file as a recovery copy, or as one that holds the same already.
        if (!keepCopy(f_, *file, text).isEmpty()) {
            // Removed only after keepCopy has named a copy holding the text, so one of the two
            // exists throughout.
            io::removeFile(path);
            kept = true;
        } else {
            leftovers_.append(name);
        }
    }
    return kept;
}

// Takes the first number no leftover holds: with copy 1 left over, the new text goes to copy 2.
// Empty when there is no folder or all 99 numbers are taken.
QString TypingCopies::pathFor(const QString& file) {
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    for (int n = 1; n < 100; ++n) {
        const QString name = recoveryCopyName(file, n);
        if (!leftovers_.contains(name))
            return dir + QLatin1Char('/') + name;
    }
    return {};
}

void TypingCopies::follow(const EditorDocument& doc) {
    if (!adopted_)
        return;
    // The editor's enum value is the index, so own_ needs a slot for each editor.
    Own& own = own_[static_cast<int>(doc.editor())];
    const QString text = doc.modified() ? doc.copyText(doc.texts()) : QString();
    const QString file = doc.fileName();
    // An editor that moved to another file gives up the old path first; clearing own then makes
    // the code below choose a path for the new file.
    if (!own.path.isEmpty() && (text.isEmpty() || own.file != file)) {
        worker_->put({own.path, std::nullopt, own.file});
        own = {};
    }
    if (text.isEmpty() || (own.file == file && own.text == text))
        return;
    if (own.path.isEmpty()) {
        own.path = pathFor(file);
        if (own.path.isEmpty()) {
            noFolder_ = true;
            return;
        }
        own.file = file;
    }
    // Noted when the write is asked for, so later calls with the same text queue nothing.
    own.text = text;
    worker_->put({own.path, text, file});
}

void TypingCopies::tell(bool mayAsk) {
    // Collected even when nothing may be shown, so outcomes wait in untold_ for a later call.
    for (auto& outcome : worker_->take())
        untold_.push_back({outcome.notice, outcome.ok, outcome.number, outcome.text});
    // A tick under the box told here tells nothing on top of it.
    if (!mayAsk || telling_ || f_.closedBySystem || f_.isUnloaded())
        return;
    const struct Telling {
        bool& t;
        explicit Telling(bool& telling) : t(telling) { t = true; }
        ~Telling() { t = false; }
    } telling(telling_);
    if (noFolder_ && !noFolderTold_) {
        noFolderTold_ = true;
        app::showError(f_.services,
                       QStringLiteral("Text that is not saved cannot be kept while it is typed: "
                                      "the program's own folder on this computer cannot be "
                                      "made.\nSave your text with its Save button."));
    }
    // The list is emptied before the loop, because a call made while a box is open may add to
    // untold_.
    for (const Untold& u : std::exchange(untold_, {})) {
        if (u.ok)
            f_.failureNotices.succeeded(u.notice);
        else
            f_.failureNotices.failed(f_.services, u.notice, u.number, u.text);
    }
}

void TypingCopies::settle() {
    worker_->settle();
}

void TypingCopies::end(const EditorDocument& doc, bool kept) {
    if (!kept) {
        // The copy stays, as the editor holds it, for the next start.
        follow(doc);
        worker_->settle();
        return;
    }
    // Waiting comes before removing; a write still queued would otherwise bring the copy back.
    worker_->settle();
    Own& own = own_[static_cast<int>(doc.editor())];
    if (!own.path.isEmpty())
        io::removeFile(own.path);
    own = {};
}

} // namespace program
