#pragma once

#include <QString>

#include <functional>

#include <windows.h>

namespace io {

// Hands the record of each entry of a folder that is neither a folder nor a link (a reparse
// point, or a shortcut, which the toolkit takes for one) to each, as the system lists them: one
// listing in large fetches, no look at any entry. Nothing for a folder that cannot be read.
void forEachFileEntry(const QString& folder,
                      const std::function<void(const WIN32_FIND_DATAW&)>& each);

// The entry's name as the listing gives it, in UTF-8.
QByteArray entryName(const WIN32_FIND_DATAW& entry);

} // namespace io
