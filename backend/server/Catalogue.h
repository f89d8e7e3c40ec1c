#pragma once
// What the exposed schema holds: tables and views with their columns and primary keys, and
// the procedures with their input arguments. Names from a request are only ever used after
// they were found here, and then always quoted.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo::backend {

class PgConnection;

struct CatalogueRelation {
    QString name;
    QStringList columns;     // in table order
    QStringList primaryKey;  // empty for views
    QStringList notNull;     // columns that can never hold NULL (none for views)
    bool contains(const QString& column) const { return columns.contains(column); }
};

struct CatalogueArgument {
    QString name;
    QString type;  // as format_type() spells it, safe to paste after a cast
};

struct CatalogueFunction {
    QString name;
    QList<CatalogueArgument> arguments;  // input arguments only
    int defaultedArguments = 0;          // how many trailing arguments may be left out
    bool returnsSet = false;
    bool returnsVoid = false;
    bool isVolatile = true;     // neither STABLE nor IMMUTABLE: may write, so never answers GET
    QStringList resultColumns;  // of a composite or table result, in order; empty for a scalar
};

class Catalogue {
public:
    static constexpr auto kSchema = "public";

    explicit Catalogue(PgConnection& connection) : m_connection(connection) {}
    void reload();

    // Looks a name up, reloading once when it is unknown (a migration or test may have
    // added it since the last load).
    std::optional<CatalogueRelation> relation(const QString& name);
    QList<CatalogueFunction> functions(const QString& name);

    // A double-quoted SQL identifier.
    static QByteArray quote(const QString& identifier);

private:
    PgConnection& m_connection;
    QHash<QString, CatalogueRelation> m_relations;
    QHash<QString, QList<CatalogueFunction>> m_functions;
};

}  // namespace tamvelo::backend
