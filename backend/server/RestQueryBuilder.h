#pragma once
// Turns the table query language of a request (select= with renames and casts, column filters,
// the logical or=/and= trees, order=, limit=, offset= and the Range header) into SQL fragments
// over the relation aliased "_t". Column
// names must be columns of the relation and are quoted; every value becomes a bound parameter.
#include "Catalogue.h"
#include "PgConnection.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tamvelo::backend {

struct GatewayRequest;

// SQL text with its bound parameters ($1, $2, ...).
struct SqlStatement {
    QByteArray sql;
    std::vector<PgParam> params;
    // Adds a parameter and returns its placeholder.
    QByteArray bind(PgParam value);
};

// A request the gateway refuses before it reaches the database.
class RestRequestError : public std::runtime_error {
public:
    RestRequestError(int status, QString code, QString message, QString details = {});
    int status;
    QString code;
    QString message;
    QString details;
};

class RestQueryBuilder {
public:
    // `notFilters`: query keys that are no filters (a procedure's arguments in a GET).
    RestQueryBuilder(const CatalogueRelation& relation, const GatewayRequest& request, QStringList notFilters = {});

    // "_t.*" or the selected columns, for SELECT lists over "_t".
    QByteArray projection() const;
    // " WHERE ..." from the filters, or empty; binds the values into `statement`.
    QByteArray where(SqlStatement& statement) const;
    QByteArray orderBy() const;
    std::optional<qint64> limit() const { return m_limit; }
    qint64 offset() const { return m_offset; }

    // A column of the relation, quoted; throws RestRequestError for any other name.
    QByteArray column(const QString& name) const;
    QByteArray qualified(const QString& name) const { return "_t." + column(name); }

    static bool isReservedKey(const QString& key);

    // What a read asks for, as JSON for row-level security policies: {"relation": name,
    // "select": [columns] or ["*"], "eq": {column: value}} with the plain equality filters
    // (a policy can then let a row be read only by naming it exactly).
    QByteArray requestQuery() const;

private:
    struct Selected {
        QString column;
        QString alias;  // empty: the column's name
        QString cast;   // empty: none
    };
    void parseSelect(const QString& select);
    void parseRange(const GatewayRequest& request);
    // `quoted`: the value may be in double quotes (inside a logical tree).
    QByteArray filter(const QString& columnName, const QString& expression, SqlStatement& statement,
                      bool quoted = false) const;
    // "(term,term,...)" of or=/and=, each term a "column.op.value" or a nested [not.]or(...)/and(...).
    QByteArray logical(const QString& op, const QString& list, SqlStatement& statement, int depth) const;

    const CatalogueRelation& m_relation;
    const GatewayRequest& m_request;
    QStringList m_notFilters;
    QList<Selected> m_selected;  // empty: every column
    std::optional<qint64> m_limit;
    qint64 m_offset = 0;
};

}  // namespace tamvelo::backend
