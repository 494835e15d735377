/*
 * Finds the calendar module in a list of folders, loads it and keeps the engine that its entry
 * point returns. moduleFolders builds the list in search order, engine() walks the list its object
 * was constructed with, and the outcome is stored, either as the engine or as the text behind
 * why().
 */
#include "ical/calendar_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ical {

namespace {
using EntryPoint = const Engine* (*)(int, const char*);
}

QString moduleFileName() {
    return QStringLiteral(DAYLOOM_MODULE_FILE);
}

QStringList moduleFolders(const QString& applicationFolder) {
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("DAYLOOM_MODULE_DIR");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    folders << QDir::cleanPath(applicationFolder + QStringLiteral("/" DAYLOOM_MODULE_RELATIVE_DIR));
    folders << applicationFolder;
    folders.removeDuplicates();
    return folders;
}

const Engine* EngineModule::engine() {
    // A failed search is remembered as well, so a module put in place later is not found by this
    // object.
    if (tried_)
        return engine_;
    tried_ = true;
    QStringList tried;
    for (const QString& folder : folders_) {
        const QString path = folder + QLatin1Char('/') + moduleFileName();
        if (!QFileInfo(path).isFile())
            continue;
        library_.setFileName(path);
        if (!library_.load()) {
            tried << library_.errorString();
            continue;
        }
        const auto entry =
            reinterpret_cast<EntryPoint>(library_.resolve("dayloom_calendar_engine"));
        // Zone data of libical's own beside the module (the Windows download has no system
        // zone data); without it the module uses the system's.
        const QString zones = folder + QStringLiteral("/zoneinfo");
        const QByteArray zoneFolder =
            QFileInfo(zones).isDir() ? QFile::encodeName(zones) : QByteArray();
        const Engine* found = entry ? entry(kEngineInterface, zoneFolder.constData()) : nullptr;
        if (found) {
            engine_ = found;
            return engine_;
        }
        tried << QStringLiteral("%1 is from another build of the program").arg(path);
        // An entry point that is absent or returns null ends here; the library is released before
        // the next folder's path is set on the same QLibrary.
        library_.unload();
    }
    // Still empty only if no folder held the file, since a failed load and a refused interface
    // each leave a line.
    if (tried.isEmpty())
        tried << QStringLiteral("%1 was not found in %2")
                     .arg(moduleFileName(), folders_.join(QStringLiteral(", ")));
    why_ = tried.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace ical
