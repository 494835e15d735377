/*
 * Finds headers by name in requests and replies, and judges from the host text alone, with no name
 * lookup, whether an address may use plain http.
 */
#include "caldav/transport.h"

#include <QStringList>
#include <QUrl>

namespace caldav {

QByteArray Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The first match wins, and a missing header looks the same as one with an empty value.
QByteArray Reply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool plainHttpAllowed(const QString& url) {
    const QUrl u(url);
    const QString host = u.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QUrl::host() gives an IPv6 address without its brackets, so [::1] arrives as ::1.
    if (host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8, written as four numbers.
    const QStringList parts = host.split(QLatin1Char('.'));
    // Counting the parts turns away a name such as 127.0.0.1.example.org, which has six.
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

} // namespace caldav
