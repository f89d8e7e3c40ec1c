#pragma once
// A table read or write, or a procedure call, being built: filters, order, range and the
// single-object mode, then executed. Copyable; every call returns the builder itself so calls
// chain, and execute() copies what it sends, so a temporary builder is fine.
#include "BackendClient/BackendRequest.h"
#include "Platform/CancellationToken.h"

#include <QCoroTask>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class BackendTransport;

// How a count of all matching rows is made: exactly ("count=exact"), from the planner, or
// estimated. The gateway makes every count exactly.
enum class CountOption { Exact, Planned, Estimated };

// A value in a filter, in its text form; UUIDs as upper-case 36-character text.
struct FilterValue {
    QString text;
    FilterValue(const QString& value) : text(value) {}
    FilterValue(const char* value) : text(QString::fromUtf8(value)) {}
    FilterValue(bool value) : text(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    FilterValue(int value) : text(QString::number(value)) {}
    FilterValue(qint64 value) : text(QString::number(value)) {}
    FilterValue(double value) : text(QString::number(value, 'g', QLocale::FloatingPointShortest)) {}
    FilterValue(const QUuid& value);
};

// The states an "is" filter tests for.
enum class IsValue { Null, True, False };

struct OrderOptions {
    bool ascending = true;
    std::optional<bool> nullsFirst;  // the database's default when absent
};

class FilterBuilder {
public:
    FilterBuilder(BackendTransport& transport, BackendRequest request, const json::JSONDecoder& decoder);

    FilterBuilder& eq(const QString& column, const FilterValue& value);
    FilterBuilder& neq(const QString& column, const FilterValue& value);
    FilterBuilder& gt(const QString& column, const FilterValue& value);
    FilterBuilder& gte(const QString& column, const FilterValue& value);
    FilterBuilder& lt(const QString& column, const FilterValue& value);
    FilterBuilder& lte(const QString& column, const FilterValue& value);
    // Patterns use "%" and "_" as wildcards; escape them in user text that must match as is.
    FilterBuilder& like(const QString& column, const QString& pattern);
    FilterBuilder& ilike(const QString& column, const QString& pattern);
    FilterBuilder& is(const QString& column, IsValue value);
    FilterBuilder& in(const QString& column, const QList<FilterValue>& values);
    // The negation of one filter, such as not("accepted_at", "is", "null").
    FilterBuilder& notFilter(const QString& column, const QString& op, const FilterValue& value);

    // Adds an order term; several calls order by several columns, in call order.
    FilterBuilder& order(const QString& column, OrderOptions options = {});
    FilterBuilder& limit(qint64 count);
    FilterBuilder& offset(qint64 rows);
    // Rows `from` to `to`, both included, counted from 0.
    FilterBuilder& range(qint64 from, qint64 to);
    // Answers with one object instead of a list, and fails (406, "PGRST116") unless exactly
    // one row matches.
    FilterBuilder& single();

    // Ties the request to its owner's lifetime (Platform/Lifetime.h): it is aborted when that
    // ends, and its await throws CancellationError from then on.
    FilterBuilder& ownedBy(const CancellationToken& lifetime);

    // Sends the request. Throws BackendError or CancellationError (on `token`, or the end of
    // the owner's lifetime).
    QCoro::Task<BackendResponse> execute(CancellationToken token = {}) const;

    // Sends the request and decodes the answer as T with the client's decoder.
    template <typename T>
    QCoro::Task<T> value(CancellationToken token = {}) const {
        const json::JSONDecoder& decoder = *m_decoder;
        const BackendResponse response = co_await execute(std::move(token));
        co_return response.template decode<T>(decoder);
    }

    const BackendRequest& request() const { return m_request; }
    // A query item sent as is (such as "on_conflict").
    FilterBuilder& addQueryItem(const QString& key, const QString& value);

private:
    FilterBuilder& addFilter(const QString& column, const QString& expression);
    void setHeader(const QByteArray& name, const QByteArray& value);

    BackendTransport* m_transport;
    BackendRequest m_request;
    const json::JSONDecoder* m_decoder;
    QStringList m_order;
    std::optional<CancellationToken> m_owner;
};

}  // namespace tamvelo
