/*
 * Turns a State into indented JSON and back. The two directions share nothing but the key names,
 * so a member added to one must be added to the other or it is lost at the next load. Bytes that
 * are no JSON object, another format number or an entry without an address give no State at all,
 * while other absent or mistyped values fall back to empty or false.
 */
#include "caldav/sync_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace caldav {

QByteArray State::toBytes() const {
    QJsonObject root;
    // fromBytes() accepts this number alone, so the two must change together.
    root[QStringLiteral("format")] = 1;
    root[QStringLiteral("collection")] = collection;
    root[QStringLiteral("token")] = token;
    root[QStringLiteral("ctag")] = ctag;
    root[QStringLiteral("lastLine")] = lastLine;
    QJsonObject items;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QJsonObject e;
        e[QStringLiteral("href")] = it->href;
        e[QStringLiteral("etag")] = QString::fromUtf8(it->etag);
        // The hash is raw bytes that need not be valid text, so it is stored as hex: the bytes
        // 0x0A 0xFF become "0aff".
        e[QStringLiteral("hash")] = QString::fromLatin1(it->hash.toHex());
        // Written only when true: a missing key reads back as false.
        if (it->foreign)
            e[QStringLiteral("foreign")] = true;
        items[it.key()] = e;
    }
    root[QStringLiteral("entries")] = items;
    QJsonObject links;
    // The local JSON object hides the member of the same name, hence this->.
    for (auto it = this->links.cbegin(); it != this->links.cend(); ++it)
        links[it.key()] = it.value();
    root[QStringLiteral("links")] = links;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<State> State::fromBytes(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // toInt() gives 0 for a missing or non-numeric value, so a file without a format number is
    // turned away here too.
    if (root.value(QStringLiteral("format")).toInt() != 1)
        return std::nullopt;
    State state;
    state.collection = root.value(QStringLiteral("collection")).toString();
    state.token = root.value(QStringLiteral("token")).toString();
    state.ctag = root.value(QStringLiteral("ctag")).toString();
    state.lastLine = root.value(QStringLiteral("lastLine")).toString();
    const QJsonObject items = root.value(QStringLiteral("entries")).toObject();
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        const QJsonObject e = it.value().toObject();
        Entry entry;
        entry.href = e.value(QStringLiteral("href")).toString();
        entry.etag = e.value(QStringLiteral("etag")).toString().toUtf8();
        entry.hash = QByteArray::fromHex(e.value(QStringLiteral("hash")).toString().toLatin1());
        entry.foreign = e.value(QStringLiteral("foreign")).toBool();
        // One entry without an address drops the whole state, the token included, so a half-read
        // state is never returned.
        if (entry.href.isEmpty())
            return std::nullopt;
        state.entries.insert(it.key(), entry);
    }
    const QJsonObject links = root.value(QStringLiteral("links")).toObject();
    for (auto it = links.constBegin(); it != links.constEnd(); ++it)
        state.links.insert(it.key(), it.value().toString());
    return state;
}

} // namespace caldav
