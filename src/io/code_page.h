#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

// The 8-bit code page of every text file. A data folder records the one it is kept in
// (program/preferences_file.cpp chooses it); until then the program reads as it always has: the
// system ANSI code page on Windows, Windows-1252 elsewhere. The conversion is the one Windows
// makes for the code page, on every system, so a file reads alike everywhere. Under a one-byte
// code page every byte decodes to one character and encodes back to the same byte. Under a
// double-byte code page (932, Japanese, say) a character may take two bytes; a byte sequence
// that is no character there is read as Windows reads it (one replacement character), so only
// such a file changes when it is written again.
namespace io {

// The code page in use, by its Windows number.
unsigned codePage();

// Whether this program reads and writes the code page: the ANSI code pages of Windows (874,
// 932, 936, 949, 950, 1250 to 1258) and UTF-8 (65001).
bool codePageSupported(unsigned page);
// Uses the code page from now on. A page that is not supported changes nothing: false.
bool useCodePage(unsigned page);

// The code page a data folder that records none has been read with so far: the system ANSI code
// page on Windows, 1252 elsewhere.
unsigned formerCodePage();
// The code page a new data folder takes: the system ANSI code page on Windows; elsewhere the one
// Windows uses for the user's locale.
unsigned localeCodePage();
// The ANSI code page Windows uses for a locale named as on POSIX systems ("ja_JP.UTF-8",
// "sr_RS@latin") or as on Windows ("zh-TW"); 1252 for one it does not name (C, POSIX, English).
unsigned codePageForLocale(const QString& locale);
// The most bytes one character of a text (one UTF-16 unit) takes in the code page: 1 in the
// one-byte code pages, 2 in the double-byte ones, 3 in UTF-8.
inline int maxBytesPerChar(unsigned page) {
    switch (page) {
    case 932:
    case 936:
    case 949:
    case 950: return 2;
    case 65001: return 3;
    default: return 1;
    }
}

// The code page as a user knows it: "Japanese (Shift-JIS, 932)", "Western (Windows-1252)".
QString codePageName(unsigned page);

QString decode(const QByteArray& bytes);
// The decoding of the code page in use now, fixed when it is asked for: a thread of its own may
// use it while the program goes on, and a code page chosen later does not reach it. Ask for it
// on the event thread, before the thread starts.
using Decoder = std::function<QString(const QByteArray&)>;
Decoder decoderInUse();
QByteArray encode(const QString& text);
// The text in the system's own code page, whichever the data folder keeps: for a file the system
// itself reads (the batch file of the Windows Startup folder). 1252 outside Windows.
QByteArray encodeForSystem(const QString& text);

// Whether the code page holds exactly this character, so that what a text box shows is what is
// stored: a character the system would store as a look-alike ("e" for "é") is not held.
bool representable(QChar c);
bool representable(const QString& text);

} // namespace io
