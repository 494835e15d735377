#include "app/earlier_versions.h"

#include "app/form1.h"
#include "app/program_name.h"
#include "io/file_error.h"
#include "io/text_file.h"
#include "io/versions.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace app {

QString keepVersion(Form1& f, const QString& fileName,
                    const std::optional<QByteArray>& replacement) {
    const QString data = f.services.dataFolder();
    const QString path = f.dataFile(fileName);
    const QString notice = io::historyFolder(data, fileName);
    const auto tell = [&](int number, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(kProgramName), qUtf8Printable(text));
        // When the program is ending no one may be there to answer a box.
        if (!f.closedBySystem)
            f.failureNotices.failed(f.services, notice, number, text);
    };
    QByteArray bytes;
    try {
        bytes = io::readFileBytes(path);
    } catch (const io::FileError& e) {
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && info.size() > io::kMaxFileSize)
            tell(e.number(), QStringLiteral("%1 is larger than the %2 MB the program reads, so no "
                                            "earlier version of it is kept.")
                                 .arg(fileName)
                                 .arg(io::kMaxFileSize / (1024 * 1024)));
        // Nothing there, or nothing the program reads (a folder, a link): nothing to keep.
        return {};
    }
    if (replacement && bytes == *replacement)
        return {};
    try {
        const QString name = io::keepVersion(data, fileName, bytes, f.services.now(),
                                             io::computerId(f.services.stateFolder()));
        f.failureNotices.succeeded(notice);
        return name;
    } catch (const io::FileError& e) {
        tell(e.number(),
             e.compactNumberedLine() +
                 QStringLiteral("\nThe earlier text of %1 could not be kept in %2; the change "
                                "goes on without it.")
                     .arg(fileName, QDir::toNativeSeparators(notice)));
        return {};
    }
}

} // namespace app
