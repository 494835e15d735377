#include "platform/warnings_once.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace platform {
namespace {

// A message handler is the process's own: there is one of each, as Qt has one handler.
QtMessageHandler previousHandler = nullptr;
QMutex seenLock;
QSet<QString>* seenTexts = nullptr;
constexpr qsizetype kRemembered = 256;

void tellOnce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        const QMutexLocker lock(&seenLock);
        if (seenTexts->contains(text))
            return;
        if (seenTexts->size() < kRemembered)
            seenTexts->insert(text);
    }
    previousHandler(type, context, text);
}

} // namespace

void tellEachWarningOnce() {
    if (seenTexts)
        return;
    seenTexts = new QSet<QString>;
    previousHandler = qInstallMessageHandler(tellOnce);
}

} // namespace platform
