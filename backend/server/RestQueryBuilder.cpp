#include "RestQueryBuilder.h"

#include "GatewayRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tamvelo::backend {

namespace {

RestRequestError parseError(const QString& message, const QString& details = {}) {
    return RestRequestError(400, QStringLiteral("PGRST100"), message, details);
}

qint64 nonNegative(const QString& text, const QString& what) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > 999'999'999'999'999) throw parseError(QStringLiteral("\"%1\" must be a whole number, not negative").arg(what));
    return value;
}

// Splits "(a,b,\"c,d\")" into its values; quoted values keep commas and take \" and \\.
QStringList parseList(const QString& text) {
    if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        throw parseError(QStringLiteral("an in. filter needs a list in parentheses"));
    const QString inner = text.mid(1, text.size() - 2);
    QStringList values;
    if (inner.isEmpty()) return values;
    QString current;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < inner.size()) current += inner[++i];
            else if (c == QLatin1Char('"')) quoted = false;
            else current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            values << (wasQuoted ? current : current.trimmed());
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    if (quoted) throw parseError(QStringLiteral("an in. filter has an unclosed quote"));
    values << (wasQuoted ? current : current.trimmed());
    return values;
}

// Splits "a,b(c,d),\"e,f\",{g,h}" at the commas outside parentheses, braces and quotes.
QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                current += c;
                c = text[++i];
            }
            else if (c == QLatin1Char('"')) quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('{')) {
            ++depth;
        } else if ((c == QLatin1Char(')') || c == QLatin1Char('}')) && depth > 0) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (quoted || depth != 0) throw parseError(QStringLiteral("failed to parse logic tree (%1)").arg(text),
                                               QStringLiteral("unbalanced quotes, parentheses or braces"));
    parts << current;
    return parts;
}

// "\"a,b\"" as a value inside a logic tree is a,b.
QString unquoted(const QString& value) {
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"'))) return value;
    QString out;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

// A PostgreSQL array literal of texts; the whole literal travels as one bound value.
QByteArray arrayLiteral(const QStringList& values) {
    QByteArray out = "{";
    for (qsizetype i = 0; i < values.size(); ++i) {
        QByteArray v = values[i].toUtf8();
        v.replace('\\', "\\\\").replace('"', "\\\"");
        if (i) out += ',';
        out += '"' + v + '"';
    }
    return out + '}';
}

}  // namespace

QByteArray SqlStatement::bind(PgParam value) {
    params.push_back(std::move(value));
    return '$' + QByteArray::number(qsizetype(params.size()));
}

RestRequestError::RestRequestError(int s, QString c, QString m, QString d)
    : std::runtime_error(m.toStdString()), status(s), code(std::move(c)), message(std::move(m)), details(std::move(d)) {}

bool RestQueryBuilder::isReservedKey(const QString& key) {
    static const QStringList reserved{QStringLiteral("select"), QStringLiteral("order"), QStringLiteral("limit"),
                                      QStringLiteral("offset"), QStringLiteral("on_conflict"),
                                      QStringLiteral("columns")};
    return reserved.contains(key);
}

RestQueryBuilder::RestQueryBuilder(const CatalogueRelation& relation, const GatewayRequest& request, QStringList notFilters)
    : m_relation(relation), m_request(request), m_notFilters(std::move(notFilters)) {
    if (auto select = request.queryValue(QStringLiteral("select"))) parseSelect(*select);
    parseRange(request);
}

QByteArray RestQueryBuilder::column(const QString& name) const {
    if (!m_relation.contains(name))
        throw RestRequestError(400, QStringLiteral("42703"),
                               QStringLiteral("column %1.%2 does not exist").arg(m_relation.name, name));
    return Catalogue::quote(name);
}

void RestQueryBuilder::parseSelect(const QString& select) {
    // A type after "::" is pasted into the SQL: a plain name, maybe an array of it.
    static const QRegularExpression typeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]{0,62}(\\[\\])?$"));
    for (const QString& raw : splitTopLevel(select)) {
        QString item = raw.trimmed();
        if (item == QStringLiteral("*")) {
            m_selected.clear();
            return;
        }
        if (item.left(item.indexOf(QStringLiteral("::"))).contains(QLatin1Char('('))) {
            const QString related = item.left(item.indexOf(QLatin1Char('('))).section(QLatin1Char(':'), -1).section(QLatin1Char('!'), 0, 0);
            throw RestRequestError(400, QStringLiteral("PGRST200"),
                                   QStringLiteral("Could not embed '%1' in '%2': embedding related tables is not offered")
                                       .arg(related, m_relation.name),
                                   QStringLiteral("Read the related table with a request of its own"));
        }
        Selected selected;
        const qsizetype cast = item.indexOf(QStringLiteral("::"));
        if (cast >= 0) {
            selected.cast = item.mid(cast + 2).trimmed();
            item = item.left(cast);
            if (!typeName.match(selected.cast).hasMatch())
                throw parseError(QStringLiteral("failed to parse select (%1)").arg(raw), QStringLiteral("bad cast type"));
        }
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            selected.alias = item.left(colon).trimmed();
            item = item.mid(colon + 1);
            if (selected.alias.isEmpty()) throw parseError(QStringLiteral("failed to parse select (%1)").arg(raw));
        }
        selected.column = item.trimmed();
        column(selected.column);  // throws for anything that is not a column
        m_selected << selected;
    }
}

void RestQueryBuilder::parseRange(const GatewayRequest& request) {
    if (auto limit = request.queryValue(QStringLiteral("limit"))) m_limit = nonNegative(*limit, QStringLiteral("limit"));
    if (auto offset = request.queryValue(QStringLiteral("offset"))) m_offset = nonNegative(*offset, QStringLiteral("offset"));
    const QString range = QString::fromUtf8(request.header("range")).trimmed();
    if (range.isEmpty()) return;
    // At most 15 digits: every bound and the span between them fit in 64 bits.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,15})-(\\d{0,15})$"));
    const auto match = pattern.match(range);
    if (!match.hasMatch())
        throw RestRequestError(416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"));
    const qint64 first = match.captured(1).toLongLong();
    m_offset = first;
    if (!match.captured(2).isEmpty()) {
        const qint64 last = match.captured(2).toLongLong();
        if (last < first)
            throw RestRequestError(416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"));
        m_limit = m_limit ? std::min(*m_limit, last - first + 1) : last - first + 1;
    }
}

QByteArray RestQueryBuilder::projection() const {
    if (m_selected.isEmpty()) return "_t.*";
    QByteArrayList parts;
    for (const Selected& s : m_selected) {
        QByteArray part = qualified(s.column);
        if (!s.cast.isEmpty()) part += "::" + s.cast.toUtf8();
        parts << part + " AS " + Catalogue::quote(s.alias.isEmpty() ? s.column : s.alias);
    }
    return parts.join(", ");
}

QByteArray RestQueryBuilder::where(SqlStatement& statement) const {
    QByteArrayList conditions;
    for (const auto& [key, value] : m_request.query) {
        if (isReservedKey(key) || m_notFilters.contains(key)) continue;
        if (key == QStringLiteral("or") || key == QStringLiteral("and") || key == QStringLiteral("not.or") ||
            key == QStringLiteral("not.and"))
            conditions << logical(key, value, statement, 0);
        else
            conditions << filter(key, value, statement);
    }
    if (conditions.isEmpty()) return {};
    return " WHERE " + conditions.join(" AND ");
}

QByteArray RestQueryBuilder::logical(const QString& op, const QString& list, SqlStatement& statement, int depth) const {
    constexpr int kMaxDepth = 8;
    if (depth > kMaxDepth) throw parseError(QStringLiteral("failed to parse logic tree: nested too deep"));
    const bool negate = op.startsWith(QStringLiteral("not."));
    const QString junction = negate ? op.mid(4) : op;
    if (!list.startsWith(QLatin1Char('(')) || !list.endsWith(QLatin1Char(')')))
        throw parseError(QStringLiteral("failed to parse logic tree (%1)").arg(list), QStringLiteral("expected a list in parentheses"));
    QByteArrayList terms;
    for (const QString& raw : splitTopLevel(list.mid(1, list.size() - 2))) {
        const QString term = raw.trimmed();
        const qsizetype open = term.indexOf(QLatin1Char('('));
        const QString head = open > 0 ? term.left(open) : QString();
        if (head == QStringLiteral("or") || head == QStringLiteral("and") || head == QStringLiteral("not.or") ||
            head == QStringLiteral("not.and")) {
            terms << logical(head, term.mid(open), statement, depth + 1);
            continue;
        }
        const qsizetype dot = term.indexOf(QLatin1Char('.'));
        if (dot <= 0) throw parseError(QStringLiteral("failed to parse logic tree (%1)").arg(list));
        terms << filter(term.left(dot), term.mid(dot + 1), statement, true);
    }
    const QByteArray joined = "(" + terms.join(junction == QStringLiteral("or") ? " OR " : " AND ") + ")";
    return negate ? "NOT " + joined : joined;
}

QByteArray RestQueryBuilder::filter(const QString& columnName, const QString& expression,
                                    SqlStatement& statement, bool quoted) const {
    const QByteArray target = qualified(columnName);
    QString rest = expression;
    bool negate = false;
    if (rest.startsWith(QStringLiteral("not."))) {
        negate = true;
        rest = rest.mid(4);
    }
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot <= 0) throw parseError(QStringLiteral("failed to parse filter (%1)").arg(expression));
    const QString op = rest.left(dot);
    const QString value = quoted && op != QStringLiteral("in") ? unquoted(rest.mid(dot + 1)) : rest.mid(dot + 1);
    static const QHash<QString, QByteArray> comparisons{
        {QStringLiteral("eq"), "="}, {QStringLiteral("neq"), "<>"}, {QStringLiteral("gt"), ">"},
        {QStringLiteral("gte"), ">="}, {QStringLiteral("lt"), "<"}, {QStringLiteral("lte"), "<="}};
    QByteArray condition;
    if (comparisons.contains(op)) {
        condition = target + ' ' + comparisons.value(op) + ' ' + statement.bind(value.toUtf8());
    } else if (op == QStringLiteral("like") || op == QStringLiteral("ilike")) {
        QString pattern = value;
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        condition = target + "::text " + (op == QStringLiteral("like") ? "LIKE " : "ILIKE ") +
                    statement.bind(pattern.toUtf8());
    } else if (op == QStringLiteral("is")) {
        static const QHash<QString, QByteArray> states{{QStringLiteral("null"), "NULL"},
                                                       {QStringLiteral("true"), "TRUE"},
                                                       {QStringLiteral("false"), "FALSE"},
                                                       {QStringLiteral("unknown"), "UNKNOWN"}};
        if (!states.contains(value.toLower()))
            throw parseError(QStringLiteral("failed to parse filter (%1)").arg(expression),
                             QStringLiteral("is. takes null, true, false or unknown"));
        condition = target + " IS " + states.value(value.toLower());
    } else if (op == QStringLiteral("in")) {
        condition = target + " = ANY (" + statement.bind(arrayLiteral(parseList(value))) + ")";
    } else if (op == QStringLiteral("cs") || op == QStringLiteral("cd") || op == QStringLiteral("ov")) {
        // The value is a literal of the column's own type: an array "{a,b}", jsonb, a range.
        static const QHash<QString, QByteArray> containment{
            {QStringLiteral("cs"), "@>"}, {QStringLiteral("cd"), "<@"}, {QStringLiteral("ov"), "&&"}};
        condition = target + ' ' + containment.value(op) + ' ' + statement.bind(value.toUtf8());
    } else {
        throw parseError(QStringLiteral("failed to parse filter (%1)").arg(expression),
                         QStringLiteral("unknown operator %1").arg(op));
    }
    return negate ? "NOT (" + condition + ")" : "(" + condition + ")";
}

QByteArray RestQueryBuilder::requestQuery() const {
    QJsonObject equal;
    for (const auto& [key, value] : m_request.query) {
        if (isReservedKey(key) || !value.startsWith(QStringLiteral("eq.")) || !m_relation.contains(key)) continue;
        equal.insert(key, value.mid(3));
    }
    QJsonArray selected;
    for (const Selected& s : m_selected) selected.append(s.column);
    if (selected.isEmpty()) selected.append(QStringLiteral("*"));
    return QJsonDocument(QJsonObject{{QStringLiteral("relation"), m_relation.name},
                                     {QStringLiteral("select"), selected},
                                     {QStringLiteral("eq"), equal}})
        .toJson(QJsonDocument::Compact);
}

QByteArray RestQueryBuilder::orderBy() const {
    const auto order = m_request.queryValue(QStringLiteral("order"));
    if (!order || order->trimmed().isEmpty()) return {};
    QByteArrayList terms;
    for (const QString& raw : order->split(QLatin1Char(','))) {
        const QStringList parts = raw.trimmed().split(QLatin1Char('.'));
        QByteArray term = qualified(parts.value(0));
        // Where NULL cannot occur, where NULLs sort changes nothing; leaving it out lets an
        // index in the plain order serve the sort.
        const bool nullable = !m_relation.notNull.contains(parts.value(0));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString modifier = parts[i];
            if (modifier == QStringLiteral("asc")) term += " ASC";
            else if (modifier == QStringLiteral("desc")) term += " DESC";
            else if (modifier == QStringLiteral("nullsfirst")) term += nullable ? " NULLS FIRST" : "";
            else if (modifier == QStringLiteral("nullslast")) term += nullable ? " NULLS LAST" : "";
            else throw parseError(QStringLiteral("failed to parse order (%1)").arg(*order));
        }
        terms << term;
    }
    return " ORDER BY " + terms.join(", ");
}

}  // namespace tamvelo::backend
