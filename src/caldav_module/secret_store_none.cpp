// A build without a secret store: the password is asked once a run and kept in memory only.
#include "caldav_module/secret_store.h"

namespace caldav_module {

caldav::SecretStatus readSecret(const QString&, QString&, QString& why) {
    why = QStringLiteral("This build keeps no password: it is asked once a run.");
    return caldav::SecretStatus::NoStore;
}

caldav::SecretStatus writeSecret(const QString&, const QString&, QString& why) {
    why = QStringLiteral("This build keeps no password: it is asked once a run.");
    return caldav::SecretStatus::NoStore;
}

} // namespace caldav_module
