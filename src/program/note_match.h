#pragma once

#include "app/note_search.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a search across the notes matches: every word of the query and every phrase in double
// quotes, in any order, case and accents aside ("cafe" finds "Café").
namespace program {

// A text as it is matched: each character folded alone (its case folded, the accents of a
// composed letter dropped), so a place in the folded text is the same place in the text.
QString foldedForMatch(const QString& text);

// The words and phrases of a query, folded; a phrase's blanks stand as typed. A quote left open
// takes the rest of the query.
QStringList queryTerms(const QString& query);

// Whether a folded note holds every term.
bool holdsAll(const QString& folded, const QStringList& terms);

// Where a term first stands in a folded text, the earliest of all terms.
std::optional<app::TextSpan> firstMatch(const QString& folded, const QStringList& terms);

// The line that holds the first match, cut to a few words around it ("..." where it is cut),
// with every match of a term on it in bold. The text is the note as the panel shows it (lines
// ended by CR LF).
app::FoundLine matchLine(const QString& text, const QStringList& terms);

} // namespace program
