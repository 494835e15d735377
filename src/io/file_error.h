#pragma once

#include <QString>

#include <stdexcept>

namespace io {

// A failure of file access (or of a conversion the program treats the same way), carrying the
// number the handlers test and a description for the messages that show it.
class FileError final : public std::runtime_error {
public:
    enum : int {
        TypeMismatch = 13,
        FileNotFound = 53,
        DiskFull = 61,
        InputPastEnd = 62,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
    };

    explicit FileError(int number);
    FileError(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }

    // "Error nr  " (two blanks), the number and the description, as start-up reports it.
    QString numberedLine() const;
    // "Error nr." right before the number, then a blank and the description, as the schedules
    // report a failure.
    QString compactNumberedLine() const;

    static QString standardDescription(int number);

private:
    int number_;
    QString description_;
};

} // namespace io
