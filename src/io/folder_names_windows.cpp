// The folder listing on Windows: FindFirstFileExW with large fetches and the attributes it
// returns, so that no entry is looked at on its own (the toolkit's iterator asks for each one's
// attributes again, which under Wine costs as much as the listing itself).
#include "io/folder_entries_windows.h"
#include "io/folder_names.h"

#include <QDir>
#include <QFileInfo>

#include <cwchar>
#include <string>

namespace io {
namespace {

// Shortcuts are links to the toolkit; the listing has always left them out.
bool isShortcut(const wchar_t* name) {
    const size_t length = std::wcslen(name);
    return length >= 4 && _wcsicmp(name + length - 4, L".lnk") == 0;
}

} // namespace

void forEachFileEntry(const QString& folder,
                      const std::function<void(const WIN32_FIND_DATAW&)>& each) {
    if (folder.isEmpty())
        return;
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(QLatin1Char('\\')))
        pattern += QLatin1Char('\\');
    pattern += QLatin1Char('*');
    const std::wstring native = pattern.toStdWString();
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(native.c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (isShortcut(entry.cFileName))
            continue;
        each(entry);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

QByteArray entryName(const WIN32_FIND_DATAW& entry) {
    return QString::fromWCharArray(entry.cFileName).toUtf8();
}

QByteArray fileNames(const QString& folder) {
    QByteArray names;
    forEachFileEntry(folder, [&names](const WIN32_FIND_DATAW& entry) {
        names += entryName(entry);
        names += '\0';
    });
    return names;
}

bool hasFileEntry(const QString& folder, const QString& name) {
    if (!isEntryName(name) || isShortcut(reinterpret_cast<const wchar_t*>(name.utf16())))
        return false;
    const std::wstring native =
        QDir::toNativeSeparators(folder + QLatin1Char('/') + name).toStdWString();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data))
        return false;
    return !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

} // namespace io
