#pragma once

#include <QString>

#include <cstdint>

// The program's own writes to its files, known by what each left behind: a later change at the
// path is the program's own while the path's stamp (io::FileStamp: identity, size and time) is
// still the one its last write, move or removal left; anything else is another program's.
namespace io {

// Takes the path's stamp now as the program's own (none, after a removal).
void noteOwnWrite(const QString& path);
// Whether the path stands as the program's last write to it left it; false for a path the
// program never wrote.
bool ownWriteStands(const QString& path);
// Counts the writes noted: what was derived from a folder's listing is stale once it moved.
std::uint64_t ownWriteCount();

} // namespace io
