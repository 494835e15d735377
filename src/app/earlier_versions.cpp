/*
 * Guards a change to a data file by first copying the file's present bytes into the history. The
 * constructor reads and keeps them, and stores a file error in failure_ instead of letting it
 * escape, so the change can go ahead. done() then confirms the version and reports any stored
 * failure; a scope left without it drops the version in the destructor.
 */
#include "app/earlier_versions.h"

#include "app/form1.h"
#include "app/program_name.h"
#include "io/file_error.h"
#include "io/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace app {

EarlierVersion::EarlierVersion(Form1& f, const QString& fileName,
                               const std::optional<QByteArray>& replacement)
    : f_(f) {
    const QString data = f.services.dataFolder();
    const QString path = f.dataFile(fileName);
    notice_ = io::historyFolder(data, fileName);
    QByteArray bytes;
    try {
        bytes = io::readFileBytes(path);
    } catch (const io::FileError& e) {
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && info.size() > io::kMaxFileSize)
            failure_ = {e.number(), QStringLiteral("%1 is larger than the %2 MB the program reads, "
                                                   "so no earlier version of it is kept.")
                                        .arg(fileName)
                                        .arg(io::kMaxFileSize / (1024 * 1024))};
        // Nothing there, or nothing the program reads (a folder, a link): nothing to keep.
        return;
    }
    // Compared before keeping, so saving the same text again adds no version to the history.
    if (replacement && bytes == *replacement) {
        unchanged_ = true;
        return;
    }
    try {
        kept_ = io::keepVersion(data, fileName, bytes, f.services.now(),
                                io::computerId(f.services.stateFolder()));
    } catch (const io::FileError& e) {
        failure_ = {e.number(),
                    e.compactNumberedLine() +
                        QStringLiteral("\nThe earlier text of %1 could not be kept in %2; the "
                                       "change goes on without it.")
                            .arg(fileName, QDir::toNativeSeparators(notice_))};
    }
}

EarlierVersion::~EarlierVersion() {
    if (!done_)
        io::dropVersion(kept_);
}

void EarlierVersion::done() {
    // A second call does nothing, so a failure is reported once for each object.
    if (done_)
        return;
    done_ = true;
    if (!failure_) {
        // An absent or unchanged file was never written to the history, so it does not count as a
        // success there.
        if (!kept_.path.isEmpty())
            f_.failureNotices.succeeded(notice_);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(kProgramName),
                 qUtf8Printable(failure_->second));
    // When the program is ending no one may be there to answer a box.
    if (!f_.closedBySystem)
        f_.failureNotices.failed(f_.services, notice_, failure_->first, failure_->second);
}

QString keepVersion(Form1& f, const QString& fileName,
                    const std::optional<QByteArray>& replacement) {
    // done() has to come before the return, or the destructor would drop the version whose path is
    // handed back.
    EarlierVersion v(f, fileName, replacement);
    v.done();
    return v.path();
}

} // namespace app
