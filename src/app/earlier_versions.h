#pragma once

#include "io/versions.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace app {

class Form1;

// Keeps the text a file of the data folder holds now (a note, today.sch, repeat.sch) as its
// newest earlier version, in the data folder's history, before the program replaces or removes
// it: every Save, Clear and import. Made right before the change, told done() once it happened;
// a change that failed (the scope left without done(), by an exception above all) takes the
// version back, so a failed save leaves the data folder as it was. A file that is not there
// keeps nothing; nor does one whose bytes are those that replace it (`replacement`, when the
// caller knows them). A failure to keep the version never stops the change: a file larger than
// the program reads, or a history that cannot be written (a file where its folder should be),
// is told at done() in a box, once, and again after a version of that file was kept in between.
class EarlierVersion final {
public:
    EarlierVersion(Form1& f, const QString& fileName,
                   const std::optional<QByteArray>& replacement = std::nullopt);
    ~EarlierVersion();
    EarlierVersion(const EarlierVersion&) = delete;
    EarlierVersion& operator=(const EarlierVersion&) = delete;

    void done();
    // The version's path; empty when none was kept.
    const QString& path() const { return kept_.path; }
    // Whether the file held the replacement's bytes already: nothing to keep.
    bool unchanged() const { return unchanged_; }

private:
    Form1& f_;
    QString notice_;
    io::KeptVersion kept_;
    std::optional<std::pair<int, QString>> failure_;
    bool done_ = false;
    bool unchanged_ = false;
};

// Keeps the file's current text as a version before another program's text replaces it (a
// calendar server's change of a note): the version is kept at once and a failure told at once.
// Returns the version's path, empty when none was kept.
QString keepVersion(Form1& f, const QString& fileName,
                    const std::optional<QByteArray>& replacement = std::nullopt);

} // namespace app
