#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The 8-bit code page of every text file: the system ANSI code page on Windows, Windows-1252
// elsewhere. Under a one-byte code page every byte decodes to one character and encodes back to
// the same byte. Under a double-byte ANSI code page (932, Japanese, say) a character may take
// two bytes; a byte sequence that is no character there is read as the system reads it (one
// replacement character), so only such a file changes when it is written again.
namespace io {

// The code page's number: GetACP() on Windows, 1252 elsewhere.
unsigned codePage();

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// Whether the code page holds exactly this character, so that what a text box shows is what is
// stored: a character the system would store as a look-alike ("e" for "é") is not held.
bool representable(QChar c);
bool representable(const QString& text);

} // namespace io
