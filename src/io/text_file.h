#pragma once

#include <QString>
#include <QStringList>

// Text files as the program keeps them: 8-bit text, values followed by CR LF. A line read ends
// at CR, a line feed right after it is skipped, a lone line feed is an ordinary character, and
// the last line needs no terminator.
namespace io {

inline const QString kCrLf = QStringLiteral("\r\n");

// Reads a whole file when opened; lines are then taken one at a time.
class LineReader final {
public:
    // Throws io::FileError 53 (no such file) or 76 (its folder does not exist), or 75 for a path that
    // names no file that can be read (a folder, for one).
    explicit LineReader(const QString& path);

    bool atEnd() const { return pos_ >= text_.size(); }
    // Throws io::FileError 62 when no line is left.
    QString readLine();
    // Every line not read yet.
    QStringList readRemaining();

private:
    QString text_;
    qsizetype pos_ = 0;
};

// Splits a text into lines by the reading rule (the last line needs no terminator; a text that
// ends with a terminator has no further empty line).
QStringList splitLines(const QString& text);

// Replaces the file with the text, encoded. Written to a temporary file and renamed, so a
// failure leaves the old file whole. Throws io::FileError (76 when the folder is missing).
void writeFile(const QString& path, const QString& text);

// Deletes a file; returns false when it could not (a missing file among others).
bool removeFile(const QString& path);

// Makes a folder and its parents; returns whether it exists afterwards.
bool makeFolder(const QString& path);

// A number written as a number: a blank (or the minus sign), the digits, one trailing blank.
QString numberField(long long value);

} // namespace io
