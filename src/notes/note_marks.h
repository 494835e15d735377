#pragma once

#include "app/day_facts.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Which day cells carry a note mark, from the names in the note list.
namespace notes {

using CellCaptions = std::array<QString, app::kDayCells>;
using CellMarks = std::array<bool, app::kDayCells>;

// The joined list is the note list as one text, every name followed by ";". A cell is marked
// when its caption is not empty and its note name followed by ";" occurs anywhere in that text
// (case-sensitive), so a listed name that ends in the note name marks the day as well.
CellMarks noteMarks(const QString& joinedList, const QString& yearText, int listIndex,
                    const CellCaptions& captions);

// The same marks from a list read once: every place where a month's prefix (two digits, "-",
// one or two digits, "-") occurs is filed under that prefix with the text after it up to the
// next ";", so a month's marks take a look-up rather than a search through the whole list.
class NoteIndex final {
public:
    NoteIndex() = default;
    // The joined list in UTF-8: the keys are plain ASCII, and no byte of a multi-byte character
    // is an ASCII one, so the same keys are found.
    explicit NoteIndex(QByteArray joinedUtf8);

    CellMarks marks(const QString& yearText, int listIndex, const CellCaptions& captions) const;

private:
    // Where the text after a prefix stands in the joined list.
    struct Day {
        std::uint32_t at;
        std::uint32_t length;
    };
    QByteArray joined_;
    // The days of every prefix, grouped by the prefix's number: those of prefix k are
    // days_[first_[k]] up to days_[first_[k + 1]].
    std::vector<std::uint32_t> first_;
    std::vector<Day> days_;
};

} // namespace notes
