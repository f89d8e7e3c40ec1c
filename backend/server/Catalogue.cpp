#include "Catalogue.h"

#include "PgConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tamvelo::backend {

QByteArray Catalogue::quote(const QString& identifier) {
    QByteArray inner = identifier.toUtf8();
    inner.replace('"', "\"\"");
    return '"' + inner + '"';
}

void Catalogue::reload() {
    QHash<QString, CatalogueRelation> relations;
    const PgResult columns = m_connection.exec(
        "SELECT c.relname, a.attname, a.attnotnull FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
        "ORDER BY c.relname, a.attnum",
        {QByteArray(kSchema)});
    for (int row = 0; row < columns.rows(); ++row) {
        CatalogueRelation& relation = relations[columns.text(row, 0)];
        relation.name = columns.text(row, 0);
        relation.columns << columns.text(row, 1);
        if (columns.text(row, 2) == QStringLiteral("t")) relation.notNull << columns.text(row, 1);
    }
    const PgResult keys = m_connection.exec(
        "SELECT c.relname, a.attname FROM pg_index i "
        "JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY (i.indkey) "
        "WHERE i.indisprimary AND n.nspname = $1 ORDER BY c.relname, array_position(i.indkey, a.attnum)",
        {QByteArray(kSchema)});
    for (int row = 0; row < keys.rows(); ++row) {
        auto it = relations.find(keys.text(row, 0));
        if (it != relations.end()) it->primaryKey << keys.text(row, 1);
    }

    QHash<QString, QList<CatalogueFunction>> functions;
    const PgResult procs = m_connection.exec(
        "SELECT p.proname, p.pronargdefaults, p.proretset, p.prorettype = 'void'::regtype, "
        " coalesce((SELECT json_agg(json_build_object('n', a.name, 't', format_type(a.typ, NULL)) ORDER BY a.ord) "
        "  FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), "
        "              coalesce(p.proargmodes, array_fill('i'::\"char\", ARRAY[p.pronargs::int])), "
        "              coalesce(p.proargnames, array_fill(''::text, ARRAY[cardinality(coalesce(p.proallargtypes, p.proargtypes::oid[]))]))) "
        "       WITH ORDINALITY AS a(typ, mode, name, ord) WHERE a.mode IN ('i', 'b')), '[]')::text, "
        " p.provolatile = 'v', "
        " coalesce((SELECT json_agg(a.attname ORDER BY a.attnum) FROM pg_type t "
        "   JOIN pg_attribute a ON a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped "
        "   WHERE t.oid = p.prorettype AND t.typrelid <> 0), "
        "  (SELECT json_agg(a.name ORDER BY a.ord) FROM unnest(p.proargmodes, p.proargnames) WITH ORDINALITY AS a(mode, name, ord) "
        "   WHERE p.prorettype = 'record'::regtype AND a.mode IN ('o', 'b', 't')), '[]')::text "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = $1 AND p.prokind = 'f' AND p.prorettype <> 'trigger'::regtype",
        {QByteArray(kSchema)});
    for (int row = 0; row < procs.rows(); ++row) {
        CatalogueFunction function;
        function.name = procs.text(row, 0);
        function.defaultedArguments = procs.text(row, 1).toInt();
        function.returnsSet = procs.text(row, 2) == QStringLiteral("t");
        function.returnsVoid = procs.text(row, 3) == QStringLiteral("t");
        function.isVolatile = procs.text(row, 5) == QStringLiteral("t");
        for (const QJsonValue& column : QJsonDocument::fromJson(procs.value(row, 6)).array())
            function.resultColumns << column.toString();
        for (const QJsonValue& argument : QJsonDocument::fromJson(procs.value(row, 4)).array()) {
            function.arguments << CatalogueArgument{argument[QStringLiteral("n")].toString(),
                                                    argument[QStringLiteral("t")].toString()};
        }
        functions[function.name] << function;
    }
    m_relations = std::move(relations);
    m_functions = std::move(functions);
}

std::optional<CatalogueRelation> Catalogue::relation(const QString& name) {
    if (!m_relations.contains(name)) reload();
    auto it = m_relations.constFind(name);
    if (it == m_relations.constEnd()) return std::nullopt;
    return *it;
}

QList<CatalogueFunction> Catalogue::functions(const QString& name) {
    if (!m_functions.contains(name)) reload();
    return m_functions.value(name);
}

}  // namespace tamvelo::backend
