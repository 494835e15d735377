/*
 * Pairs an error number with a text, standard or given by the caller, and formats the two into
 * message lines.
 */
#include "io/file_error.h"

namespace io {

FileError::FileError(int number) : FileError(number, standardDescription(number)) {}

// The base class is built first, so it copies the text as UTF-8 for what() before the move empties
// the parameter.
FileError::FileError(int number, QString description)
    : std::runtime_error(description.toStdString()), number_(number),
      description_(std::move(description)) {}

QString FileError::numberedLine() const {
    // The description goes in last, so a "%1" inside it stays as it is. Number 53 gives "Error nr
    // 53 File not found".
    return QStringLiteral("Error nr  %1 %2").arg(number_).arg(description_);
}

QString FileError::compactNumberedLine() const {
    return QStringLiteral("Error nr.%1 %2").arg(number_).arg(description_);
}

QString FileError::standardDescription(int number) {
    switch (number) {
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case FileNotFound: return QStringLiteral("File not found");
    case DiskFull: return QStringLiteral("Disk full");
    case InputPastEnd: return QStringLiteral("Input past end of file");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case PathFileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case InvalidPropertyValue: return QStringLiteral("Invalid property value");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace io
