#include "BackendClient/FilterBuilder.h"

#include "BackendClient/BackendTransport.h"

namespace tamvelo {

namespace {

// A list item is quoted when it holds a character that would end or split it.
QString listItem(const QString& text) {
    static const QString reserved = QStringLiteral(",()\"\\ ");
    bool needsQuotes = text.isEmpty();
    for (const QChar c : text) needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes) return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace

FilterValue::FilterValue(const QUuid& value) : text(value.toString(QUuid::WithoutBraces).toUpper()) {}

FilterBuilder::FilterBuilder(BackendTransport& transport, BackendRequest request, const json::JSONDecoder& decoder)
    : m_transport(&transport), m_request(std::move(request)), m_decoder(&decoder) {}

FilterBuilder& FilterBuilder::addFilter(const QString& column, const QString& expression) {
    m_request.query.append({column, expression});
    return *this;
}

FilterBuilder& FilterBuilder::addQueryItem(const QString& key, const QString& value) {
    m_request.query.append({key, value});
    return *this;
}

FilterBuilder& FilterBuilder::eq(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("eq.") + v.text); }
FilterBuilder& FilterBuilder::neq(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("neq.") + v.text); }
FilterBuilder& FilterBuilder::gt(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("gt.") + v.text); }
FilterBuilder& FilterBuilder::gte(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("gte.") + v.text); }
FilterBuilder& FilterBuilder::lt(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("lt.") + v.text); }
FilterBuilder& FilterBuilder::lte(const QString& c, const FilterValue& v) { return addFilter(c, QStringLiteral("lte.") + v.text); }
FilterBuilder& FilterBuilder::like(const QString& c, const QString& p) { return addFilter(c, QStringLiteral("like.") + p); }
FilterBuilder& FilterBuilder::ilike(const QString& c, const QString& p) { return addFilter(c, QStringLiteral("ilike.") + p); }

FilterBuilder& FilterBuilder::is(const QString& column, IsValue value) {
    const char* text = value == IsValue::Null ? "null" : value == IsValue::True ? "true" : "false";
    return addFilter(column, QStringLiteral("is.") + QLatin1String(text));
}

FilterBuilder& FilterBuilder::in(const QString& column, const QList<FilterValue>& values) {
    QStringList items;
    for (const FilterValue& value : values) items << listItem(value.text);
    return addFilter(column, QStringLiteral("in.(") + items.join(QLatin1Char(',')) + QLatin1Char(')'));
}

FilterBuilder& FilterBuilder::notFilter(const QString& column, const QString& op, const FilterValue& value) {
    return addFilter(column, QStringLiteral("not.") + op + QLatin1Char('.') + value.text);
}

FilterBuilder& FilterBuilder::order(const QString& column, OrderOptions options) {
    QString term = column + (options.ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (options.nullsFirst) term += *options.nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
    m_order << term;
    return *this;
}

FilterBuilder& FilterBuilder::limit(qint64 count) {
    m_request.query.removeIf([](const auto& item) { return item.first == QStringLiteral("limit"); });
    m_request.query.append({QStringLiteral("limit"), QString::number(count)});
    return *this;
}

FilterBuilder& FilterBuilder::offset(qint64 rows) {
    m_request.query.removeIf([](const auto& item) { return item.first == QStringLiteral("offset"); });
    m_request.query.append({QStringLiteral("offset"), QString::number(rows)});
    return *this;
}

FilterBuilder& FilterBuilder::range(qint64 from, qint64 to) { return offset(from).limit(to - from + 1); }

FilterBuilder& FilterBuilder::single() {
    setHeader("Accept", "application/vnd.pgrst.object+json");
    return *this;
}

void FilterBuilder::setHeader(const QByteArray& name, const QByteArray& value) {
    m_request.headers.removeIf([&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    m_request.headers.append({name, value});
}

QCoro::Task<BackendResponse> FilterBuilder::execute(CancellationToken token) const {
    BackendRequest request = m_request;
    if (!m_order.isEmpty()) request.query.append({QStringLiteral("order"), m_order.join(QLatin1Char(','))});
    return m_transport->send(std::move(request), m_owner ? token.joined(*m_owner) : std::move(token));
}

FilterBuilder& FilterBuilder::ownedBy(const CancellationToken& lifetime) {
    m_owner = lifetime;
    return *this;
}

}  // namespace tamvelo
