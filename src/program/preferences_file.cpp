#include "program/preferences_file.h"

#include "app/form1.h"
#include "app/preferences.h"
#include "app/program_name.h"
#include "io/code_page.h"
#include "io/file_error.h"
#include "io/ini_text.h"
#include "io/text_file.h"
#include "program/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace program {
namespace {

// The code page the preferences file's bytes record, read before the file's text can be: the
// key and its number are ASCII in every code page, and no trail byte of a double-byte code page
// is a line break. Empty when the file records none.
QString recordedCodePage(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(bytes.left(1 << 20));
    const io::IniReading reading =
        io::parseIni(text.split(QRegularExpression(QStringLiteral("[\r\n]"))));
    return reading.values.value(kCodePageKey);
}

// Uses the code page the folder records or, when it records none, the one it gets: the settings
// file there means the folder has been read as this program has read it so far; a new folder
// takes the locale's. A record this program cannot use reads as the former code page.
void chooseCodePage(app::Form1& f, const QString& recorded) {
    if (!recorded.isNull()) {
        bool number = false;
        const unsigned page = recorded.trimmed().toUInt(&number);
        if (number && io::useCodePage(page))
            return;
    }
    // A record that cannot be used is not written over, so the choice must not change with
    // the settings file the first run leaves: it is the one the folder was read with so far.
    const bool existing = QFileInfo::exists(f.dataFile(kSettingsFileName)) || !recorded.isNull();
    const unsigned page = existing ? io::formerCodePage() : io::localeCodePage();
    if (!io::useCodePage(page))
        io::useCodePage(io::formerCodePage());
    if (!recorded.isNull())
        std::fprintf(
            stderr,
            "%s: the code page \"%s\" that %s names is not one this program can use; "
            "the folder is read as %u and the file is left as it is.\n",
            qUtf8Printable(app::kProgramName), qUtf8Printable(recorded.trimmed()),
            qUtf8Printable(QDir::toNativeSeparators(f.dataFile(app::kPreferencesFileName))),
            io::codePage());
}

} // namespace

void loadPreferences(app::Form1& f) {
    const QString path = f.dataFile(app::kPreferencesFileName);
    // The file is read once, its record of the code page taken from its bytes; what the
    // reading refuses (a link, a FIFO, a folder) records nothing.
    std::optional<QByteArray> bytes;
    std::optional<io::FileError> failure;
    try {
        bytes = io::readFileBytes(path);
    } catch (const io::FileError& e) {
        failure = e;
    }
    chooseCodePage(f, bytes ? recordedCodePage(*bytes) : QString());
    io::IniReading reading;
    try {
        if (failure)
            throw *failure;
        io::LineReader reader = io::LineReader::fromBytes(*bytes);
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
    // Recorded too when a damaged file was kept aside: its own record, when legible, was
    // followed.
    if (!f.preferences.values().contains(kCodePageKey))
        f.preferences.setText(kCodePageKey, QString::number(io::codePage()));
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
