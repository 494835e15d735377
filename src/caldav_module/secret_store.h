#pragma once

#include "caldav/sync_module.h"

// The desktop's secret store, where the store is: its insecure file fallback is never used, so
// a password is never written to a file.
namespace caldav_module {

caldav::SecretStatus readSecret(const QString& key, QString& secret, QString& why);
caldav::SecretStatus writeSecret(const QString& key, const QString& secret, QString& why);

} // namespace caldav_module
