#pragma once

#include <QString>

#include <array>

// Which day cells carry a note mark, from the names in the note list.
namespace notes {

inline constexpr int kMarkedCells = 38;
using CellCaptions = std::array<QString, kMarkedCells>;
using CellMarks = std::array<bool, kMarkedCells>;

// The joined list is the note list as one text, every name followed by ";". A cell is marked
// when its caption is not empty and its note name followed by ";" occurs anywhere in that text
// (case-sensitive), so a listed name that ends in the note name marks the day as well.
CellMarks noteMarks(const QString& joinedList, const QString& yearText, int listIndex,
                    const CellCaptions& captions);

} // namespace notes
