#include "program/preferences_file.h"

#include "app/form1.h"
#include "app/preferences.h"
#include "app/program_name.h"
#include "io/file_error.h"
#include "io/ini_text.h"
#include "io/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace program {

void loadPreferences(app::Form1& f) {
    const QString path = f.dataFile(app::kPreferencesFileName);
    io::IniReading reading;
    try {
        io::LineReader reader(path);
        // The program writes CR LF; a text editor may save the file with line feeds alone.
        QStringList lines;
        for (const QString& line : reader.readRemaining())
            lines += line.split(QLatin1Char('\n'));
        reading = io::parseIni(lines);
    } catch (const io::FileError& e) {
        reading.damaged =
            e.number() != io::FileError::FileNotFound && e.number() != io::FileError::PathNotFound;
    }
    f.preferences.fileMayBeReplaced = true;
    if (reading.damaged) {
        const QFileInfo entry(path);
        if (io::keepAside(path).isEmpty() && !(entry.isDir() && !entry.isSymLink())) {
            // Kept as it is, and not written over this run: the options then keep their
            // defaults until the next start.
            f.preferences.fileMayBeReplaced = false;
            f.failureNotices.failed(
                f.services, path, io::FileError::PathFileAccess,
                QStringLiteral("The preferences file %1 cannot be read and cannot be kept aside "
                               "here, so it is left as it is; options chosen now are not kept.")
                    .arg(QDir::toNativeSeparators(path)));
        }
        reading.values.clear();
    }
    f.preferences.assign(std::move(reading.values));
}

bool savePreferences(app::Form1& f) {
    const QString path = f.dataFile(app::kPreferencesFileName);
    if (!f.preferences.fileMayBeReplaced)
        return false;
    try {
        QString text;
        for (const QString& line : io::formatIni(f.preferences.values()))
            text += line + io::kCrLf;
        io::writeFile(path, text);
        f.failureNotices.succeeded(path);
        return true;
    } catch (const io::FileError& e) {
        std::fprintf(stderr, "%s: %s The preferences could not be saved to %s.\n",
                     qUtf8Printable(app::kProgramName), qUtf8Printable(e.numberedLine()),
                     qUtf8Printable(QDir::toNativeSeparators(path)));
        // A folder in the file's place was put there on purpose: it is left alone, unasked.
        // When the program is ending no one may be there to answer a box.
        if (!QFileInfo(path).isDir() && !f.closedBySystem)
            f.failureNotices.failed(
                f.services, path, e.number(),
                e.numberedLine() + QStringLiteral("\nThe preferences could not be saved to %1.")
                                       .arg(QDir::toNativeSeparators(path)));
        return false;
    }
}

} // namespace program
