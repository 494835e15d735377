#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace app {
class Form1;
}

namespace program {

class EditorDocument;

// Copies of the editors' unsaved text kept while it is typed, so that an end no one could
// answer for (a lost display, a killed process, a power cut) loses no more than the last
// second or two of typing. They lie in the data folder's state folder on this computer, never
// in the data folder, which a sync program would carry to another computer while the user
// still types; each is written through the safe save on a thread of its own, and removed once
// its editor holds nothing unsaved. The copies an earlier run left are kept beside their files
// as recovery copies at the next start's look for copies, and offered as those are.
class TypingCopies final {
public:
    explicit TypingCopies(app::Form1& f);
    // Waits for the writes under way.
    ~TypingCopies();
    TypingCopies(const TypingCopies&) = delete;
    TypingCopies& operator=(const TypingCopies&) = delete;

    // The copies an earlier run left, kept in the data folder as recovery copies and then
    // removed here; whether one was kept. Until it has run no copy is written, so that none of
    // them is replaced.
    bool adoptLeftovers();
    // An editor's copy brought in line with it: written when its unsaved text differs from the
    // one last kept, removed when it holds nothing unsaved (saved, discarded, reloaded).
    void follow(const EditorDocument& doc);
    // The outcomes of writes since the last call: each file's failure told once in a box, but
    // only when someone may answer one (mayAsk, and the program not ending).
    void tell(bool mayAsk);
    // Returns once every write asked for so far is done.
    void settle();
    // The end: an editor's copy goes when its text was kept beside its file or needs no keeping;
    // when it could not be kept (kept false), the copy stays as the editor holds it, for the
    // next start.
    void end(const EditorDocument& doc, bool kept);

    // The folder the copies lie in; empty when there is none.
    QString folder();
    // The copies that lie there now, by name.
    QStringList names();

private:
    struct Worker;
    QString pathFor(const QString& file);

    app::Form1& f_;
    std::unique_ptr<Worker> worker_;
    bool adopted_ = false;
    bool noFolder_ = false;
    bool noFolderTold_ = false;
    bool telling_ = false;
    QString folder_;
    // What each editor's copy stands for and holds, by editor.
    struct Own {
        QString file; // the file the copy stands for
        QString path; // empty for no copy
        QString text;
    } own_[3];
    // Outcomes of writes not told yet.
    struct Untold {
        QString notice;
        bool ok;
        int number;
        QString text;
    };
    std::vector<Untold> untold_;
    QStringList leftovers_; // copies of an earlier run that could not be kept, never replaced
};

} // namespace program
