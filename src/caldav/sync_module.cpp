/*
 * Searches the folders for the sync library and hands out the interface it exports. The search
 * runs once per SyncModule: success and failure are both remembered, so a later call gets the same
 * answer without touching the disk.
 */
#include "caldav/sync_module.h"

#include <QFileInfo>

namespace caldav {

namespace {
using EntryPoint = const Module* (*)(int);
}

QString moduleFileName() {
    return QStringLiteral(DAYLOOM_SYNC_MODULE_FILE);
}

QString secretKey(const QString& url, const QString& user) {
    return user + QLatin1Char('@') + url;
}

const Module* SyncModule::module() {
    if (tried_)
        return module_;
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
        const auto entry = reinterpret_cast<EntryPoint>(library_.resolve("dayloom_sync_module"));
        // The entry point is given the interface number this program was built with. A null
        // answer, or a library that lacks the symbol, counts as another build, and the next folder
        // is tried.
        const Module* found = entry ? entry(kModuleInterface) : nullptr;
        if (found) {
            module_ = found;
            return module_;
        }
        tried << QStringLiteral("%1 is from another build of the program").arg(path);
        library_.unload();
    }
    if (tried.isEmpty())
        tried << QStringLiteral("%1 was not found in %2")
                     .arg(moduleFileName(), folders_.join(QStringLiteral(", ")));
    why_ = tried.join(QLatin1Char('\n'));
    return nullptr;
}

} // namespace caldav
