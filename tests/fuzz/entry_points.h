#pragma once

#include <QByteArray>

#include <vector>

// The readers of the program's files, each fed one input as a file's bytes. Every failure a
// reader may report is expected; anything else (a crash, a sanitizer finding, an exception of
// another kind, a broken round trip) ends the process.
namespace fuzz {

void lineReader(const QByteArray& bytes);
void settingsFile(const QByteArray& bytes);
void scheduleBlock(const QByteArray& bytes);
void todayFile(const QByteArray& bytes);
void repeatFile(const QByteArray& bytes);
void noteFile(const QByteArray& bytes);

struct Target {
    const char* name;
    void (*run)(const QByteArray&);
};
// Every entry point under the name of its fuzz target and corpus folder.
const std::vector<Target>& targets();

} // namespace fuzz
