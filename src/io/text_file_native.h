#pragma once

#include "io/file_error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// What the whole-file reads and writes of text_file.h ask of the system, written once per
// system (text_file_posix.cpp, text_file_windows.cpp, chosen by the build), and the errors both
// give alike (text_file.cpp).
namespace io::native {

// 53 when the folder holds no such file, 76 when the folder itself is missing.
int missingNumber(const QString& path);
// An error of the number whose description ends in the reason.
FileError withReason(int number, const QString& reason);
// 75: a file larger than kMaxFileSize.
FileError tooLarge(qint64 size);
// 75: a symbolic link where a file is asked for.
FileError aLink();
// Reads an open file to its end, no more than one byte past kMaxFileSize; throws as
// LineReader does.
QByteArray readBounded(QFile& file);

// Opens the file as LineReader does (no link followed, no FIFO waited on, a regular file no
// larger than the limit) and hands it on open; throws as LineReader does.
void openChecked(const QString& path, QFile& file);

// The save's last steps: the bytes to a temporary file beside path, made durable, renamed over
// the entry at path, and the rename made durable (or left to the active io::DeferredSyncs).
// Throws as io::writeFile does.
void replaceWhole(const QString& path, const QString& folder, const QByteArray& bytes);

// Moves the file at path to the first of the names name(1) to name(last) that it may take,
// inside its folder, never copying and never following a link: replace says whether an entry
// of that name gives way. The name it took, or an empty text.
QString moveAside(const QString& path, int last, bool replace,
                  const std::function<QString(int)>& name);

} // namespace io::native
