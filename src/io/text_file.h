#pragma once

#include "io/file_error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Text files as the program keeps them: 8-bit text, values followed by CR LF. A line read ends
// at CR, a line feed right after it is skipped, a lone line feed is an ordinary character, and
// the last line needs no terminator.
namespace io {

inline const QString kCrLf = QStringLiteral("\r\n");

// The largest file the program reads. Its own files stay far below it; anything larger is
// refused rather than read into memory whole.
inline constexpr qint64 kMaxFileSize = qint64(64) * 1024 * 1024;

// Reads a whole file when opened; lines are then taken one at a time.
class LineReader final {
public:
    // Throws io::FileError 53 (no such file) or 76 (its folder does not exist), 70 when the
    // file may not be read, and 75 for anything but a regular file (a folder, a FIFO, a device,
    // a symbolic link, which is never followed) and for a file larger than kMaxFileSize, whose
    // size the description names. A FIFO or a device is never waited on. The folder may be
    // reached through links; only the file's own entry must not be one. A file whose text
    // cannot be held in the memory left is refused as too large (75).
    explicit LineReader(const QString& path);
    // The lines of bytes as a file holding them would give them.
    static LineReader fromBytes(const QByteArray& bytes);

    bool atEnd() const { return pos_ >= text_.size(); }
    // Throws io::FileError 62 when no line is left.
    QString readLine();
    // Every line not read yet.
    QStringList readRemaining();

private:
    LineReader() = default;
    friend QStringList splitLines(const QString& text);

    QString text_;
    qsizetype pos_ = 0;
};

// The bytes of a file, opened and checked as LineReader opens it; throws as LineReader does.
// A file that cannot be held in the memory left is refused as too large (75), as is one larger
// than kMaxFileSize.
QByteArray readFileBytes(const QString& path);

// Splits a text into lines by the reading rule (the last line needs no terminator; a text that
// ends with a terminator has no further empty line).
QStringList splitLines(const QString& text);

// The failure LineReader would meet opening the file, found without reading it; none when the
// file can be opened.
std::optional<FileError> openFailure(const QString& path);

// How a text is stored: in the data folder's 8-bit code page, as the program's own files are, in
// the system's own code page, as the Windows Startup folder's batch file is, or in UTF-8, as the
// desktop's files are.
enum class Encoding { CodePage, SystemCodePage, Utf8 };

// Replaces the file with the text, encoded. Written to a temporary file, its data synced to
// the disk, renamed over the old file and the folder synced, so a failure, a crash or a power
// loss leaves the old file or the new one, whole; every step is checked. A new file is made
// private to the user (0600), a replaced one keeps its mode. Throws io::FileError: 76 when the
// folder is missing, 61 when the disk is full, 70 when the file may not be written, 75 for any
// other failure (the folder's sync among them) and for a path that names anything but a
// regular file (a folder, a FIFO, a symbolic link, whose target is never written or made),
// which is left as it is. A text in a code page whose bytes would be more than kMaxFileSize is
// never written (75, its size named), since the program could not read it back; a UTF-8 text,
// written for other programs, has no such limit. Returns the bytes written,
// which a caller keeps as what the file now holds without reading it back.
QByteArray writeFile(const QString& path, const QString& text,
                     Encoding encoding = Encoding::CodePage);
// Replaces the file with bytes as they are, as writeFile does, within the same limit.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The name of writeFile's temporary file: the file's own name, ".dayloom-" and six random
// letters or digits, so none of the user's files is ever taken for one.
inline const QString kTemporaryNameEnd = QStringLiteral(".dayloom-XXXXXX");
// Whether a name is one of writeFile's temporary files.
bool isTemporaryName(QStringView name);
// Removes the temporary files of writeFile left in a folder by a program that was killed in a
// save: regular files only (never a link or a folder), last changed more than olderThanSeconds
// ago, so a save running now in another program is never disturbed. Returns how many went.
int removeLeftTemporaries(const QString& folder, qint64 olderThanSeconds = 3600);

// Deletes a file; returns false when it could not (a missing file among others).
bool removeFile(const QString& path);

// What becomes of a copy kept aside earlier under the same name.
enum class OlderCopy {
    GivesWay, // the newest copy replaces it (the program's own files: one copy is enough)
    IsKept,   // the new copy takes the next free name, NAME.broken.2 and on (a note: each is text
              // the user wrote)
};

// Moves a file that cannot be used aside, to its name followed by ".broken", before the program
// replaces or deletes it. Returns the name of the copy (without folder), or an empty text when
// there is no such file or it could not be moved (then it stays where it is). A folder is never
// moved.
QString keepAside(const QString& path, OlderCopy older = OlderCopy::GivesWay);

// Makes a folder and its parents, each one it makes private to the user (0700) where the
// system has such modes; returns whether it exists afterwards.
bool makeFolder(const QString& path);

// A number written as a number: a blank (or the minus sign), the digits, one trailing blank.
QString numberField(long long value);

} // namespace io
