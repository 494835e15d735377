#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace app {

class Form1;

// Keeps the text a file of the data folder holds now (a note, today.sch, repeat.sch) as its
// newest earlier version, in the data folder's history, before the program replaces or removes
// it: every Save, Clear and import, and the changes another computer's calendar brings. A file
// that is not there keeps nothing; nor does one whose text is what replaces it (`replacement`,
// when the caller knows it). A failure never stops the change: a file larger than the program
// reads, or a history that cannot be written (a file where its folder should be), is told once
// in a box, and again after a version of that file was kept in between. Returns the version's
// name, empty when none was kept.
QString keepVersion(Form1& f, const QString& fileName,
                    const std::optional<QByteArray>& replacement = std::nullopt);

} // namespace app
