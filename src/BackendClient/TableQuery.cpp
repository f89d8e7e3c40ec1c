#include "BackendClient/TableQuery.h"

namespace tamvelo {

namespace {

QByteArray countPreference(std::optional<CountOption> count) {
    if (!count) return {};
    switch (*count) {
    case CountOption::Exact: return "count=exact";
    case CountOption::Planned: return "count=planned";
    case CountOption::Estimated: return "count=estimated";
    }
    return {};
}

QByteArray joinPreferences(const QByteArrayList& parts) {
    QByteArrayList present;
    for (const QByteArray& part : parts)
        if (!part.isEmpty()) present << part;
    return present.join(',');
}

}  // namespace

TableQuery::TableQuery(BackendTransport& transport, QString table, const json::JSONEncoder& encoder,
                       const json::JSONDecoder& decoder)
    : m_transport(&transport), m_table(std::move(table)), m_encoder(&encoder), m_decoder(&decoder) {}

FilterBuilder TableQuery::select(const QString& columns, SelectOptions options) const {
    BackendRequest request;
    request.method = options.head ? "HEAD" : "GET";
    request.path = QStringLiteral("/rest/v1/") + m_table;
    QString compact;
    bool quoted = false;  // spaces count only inside quoted names
    for (const QChar c : columns) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c.isSpace() && !quoted) continue;
        compact += c;
    }
    request.query.append({QStringLiteral("select"), compact});
    if (const QByteArray prefer = countPreference(options.count); !prefer.isEmpty())
        request.headers.append({QByteArray("Prefer"), QByteArray(prefer)});
    FilterBuilder builder(*m_transport, std::move(request), *m_decoder);
    if (m_owner) builder.ownedBy(*m_owner);
    return builder;
}

FilterBuilder TableQuery::write(QByteArray method, QByteArray json, Returning returning,
                                std::optional<CountOption> count, QByteArray extraPreference) const {
    BackendRequest request;
    request.method = std::move(method);
    request.path = QStringLiteral("/rest/v1/") + m_table;
    request.body = std::move(json);
    if (!request.body.isEmpty()) request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    const QByteArray prefer = joinPreferences(
        {returning == Returning::Representation ? QByteArray("return=representation") : QByteArray("return=minimal"),
         countPreference(count), extraPreference});
    request.headers.append({QByteArray("Prefer"), QByteArray(prefer)});
    FilterBuilder builder(*m_transport, std::move(request), *m_decoder);
    if (m_owner) builder.ownedBy(*m_owner);
    return builder;
}

TableQuery& TableQuery::ownedBy(const CancellationToken& lifetime) {
    m_owner = lifetime;
    return *this;
}

FilterBuilder TableQuery::insertJson(QByteArray json, WriteOptions options) const {
    return write("POST", std::move(json), options.returning, options.count);
}

FilterBuilder TableQuery::updateJson(QByteArray json, WriteOptions options) const {
    return write("PATCH", std::move(json), options.returning, options.count);
}

FilterBuilder TableQuery::upsertJson(QByteArray json, UpsertOptions options) const {
    FilterBuilder builder = write(
        "POST", std::move(json), options.returning, options.count,
        options.ignoreDuplicates ? QByteArray("resolution=ignore-duplicates") : QByteArray("resolution=merge-duplicates"));
    if (!options.onConflict.isEmpty()) builder.addQueryItem(QStringLiteral("on_conflict"), options.onConflict);
    return builder;
}

FilterBuilder TableQuery::remove(WriteOptions options) const {
    return write("DELETE", {}, options.returning, options.count);
}

}  // namespace tamvelo
