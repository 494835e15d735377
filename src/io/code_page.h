#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The 8-bit code page of every text file: the system ANSI code page on Windows, Windows-1252
// elsewhere. Every byte decodes to one character and encodes back to the same byte.
namespace io {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// Whether the code page holds this character, so that what a text box shows is what is stored.
bool representable(QChar c);
bool representable(const QString& text);

} // namespace io
