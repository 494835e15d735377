// The secret store through QtKeychain: the Secret Service of the desktop's session.
#include "caldav_module/secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace caldav_module {
namespace {

// Passwords are filed under this name together with the key, so changing it would leave those
// already stored unfound.
const QString kService = QStringLiteral("Dayloom calendar sync");

// Serves reads and writes alike, so a write that worked also reports Found. The reason text is set
// only for NoStore and Failed and otherwise keeps what the caller had in it.
caldav::SecretStatus statusOf(const QKeychain::Job& job, QString& why) {
    switch (job.error()) {
    case QKeychain::NoError: return caldav::SecretStatus::Found;
    case QKeychain::EntryNotFound: return caldav::SecretStatus::Missing;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        why = QStringLiteral("There is no secret store on this desktop.");
        return caldav::SecretStatus::NoStore;
    default: why = job.errorString(); return caldav::SecretStatus::Failed;
    }
}

// Makes a blocking call of an asynchronous job: once it returns, the job's error and text can be
// read.
void run(QKeychain::Job& job) {
    // The jobs live on their callers' stacks, so the library must not delete them when they
    // finish.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // A job may end within start() itself: the loop waits only for one still running.
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        // quit() does nothing to a loop that is not yet running, so this flag carries the news of
        // an early finish.
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec();
}

} // namespace

caldav::SecretStatus readSecret(const QString& key, QString& secret, QString& why) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    run(job);
    const auto status = statusOf(job, why);
    // On any other outcome the caller's string is left as it was.
    if (status == caldav::SecretStatus::Found)
        secret = job.textData();
    return status;
}

caldav::SecretStatus writeSecret(const QString& key, const QString& secret, QString& why) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    run(job);
    return statusOf(job, why);
}

} // namespace caldav_module
