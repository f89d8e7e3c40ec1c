#include "RestHandler.h"

#include "AnswerBody.h"
#include "AnswerBudget.h"
#include "CallerTransaction.h"
#include "Catalogue.h"
#include "RestQueryBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <limits>

namespace tamvelo::backend {

namespace {

bool wantsSingleObject(const GatewayRequest& request) {
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

HttpReply singleObjectError(int rows) {
    return HttpReply::restError(406, QStringLiteral("PGRST116"),
                                QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                QStringLiteral("The result contains %1 rows").arg(rows));
}

// An answer of rows, each already JSON text made by the database, written as the rows come:
// the array of them, or the first row alone (one object asked for, or a procedure's one
// value). Rows past the bounds are counted but left out; a HEAD answer only counts, and its
// rows come as the lengths of their JSON text (rowJson), so it is cut where the answer to a
// GET would be. Built here rather than by PostgreSQL aggregating the answer into one value,
// which costs far more than sending its rows.
class RowsAnswer {
public:
    RowsAnswer(const GatewayRequest& request, AnswerBudget* budget, const RestLimits& limits, bool single)
        : m_single(single),
          m_head(request.method == QStringLiteral("HEAD")),
          m_limits(limits),
          m_body(budget ? budget->folder() : QString(),
                 budget ? budget->claim(request.caller.userId.toUtf8(), request.peerAddress) : nullptr) {}

    void add(QByteArrayView json, bool isNull) {
        ++m_seen;
        if (isNull) json = "null";
        if (m_single) {
            if (m_seen == 1 && !m_head) m_body.append(json);
            return;
        }
        const qint64 size = m_head ? json.toLongLong() : json.size();
        if (m_cut || m_kept >= m_limits.maxRows || m_bytes + size + 2 > m_limits.maxBytes) {
            m_cut = true;
            return;
        }
        m_bytes += size + 1;
        ++m_kept;
        if (m_head) return;
        m_body.append(m_kept > 1 ? QByteArrayView(",") : QByteArrayView("["));
        m_body.append(json);
    }
    // Rows received, and rows in the answer.
    int seen() const { return m_seen; }
    int kept() const { return m_single ? std::min(m_seen, 1) : m_kept; }
    // Makes the answer whole and holds its room; false when it cannot be stored. A write asks
    // this before it commits, so that it never commits what it then cannot answer.
    bool complete() {
        if (!m_completed) {
            m_completed = true;
            if (!m_head && !m_single) m_body.append(m_kept ? QByteArrayView("]") : QByteArrayView("[]"));
            if (!m_head && m_single && m_seen == 0) m_body.append("null");
        }
        return m_body.finish();
    }
    // The answer for a body that could not be stored.
    HttpReply unstored() const {
        if (m_body.spent())
            return HttpReply::restError(503, QStringLiteral("PGRST000"),
                                        QStringLiteral("The gateway holds as many answers as it may; try again shortly"));
        return HttpReply::restError(500, QStringLiteral("PGRST000"), QStringLiteral("Cannot store the answer"));
    }
    HttpReply reply(int status) {
        HttpReply out = HttpReply::json(status, QByteArray());
        if (complete() && m_body.moveInto(out)) return out;
        return unstored();
    }

private:
    bool m_single;
    bool m_head;
    RestLimits m_limits;
    AnswerBody m_body;
    qint64 m_bytes = 0;
    int m_seen = 0;
    int m_kept = 0;
    bool m_cut = false;
    bool m_completed = false;
};

// The JSON text of `row`, or for a HEAD only its length: the rows of a HEAD never reach the gateway.
QByteArray rowJson(const QByteArray& row, bool head) {
    const QByteArray json = "to_json(" + row + ")::text";
    return head ? "coalesce(octet_length(" + json + "), 4)::text" : json;
}

QByteArray contentRange(qint64 offset, qint64 rows, std::optional<qint64> total) {
    const QByteArray span = rows > 0 ? QByteArray::number(offset) + '-' + QByteArray::number(offset + rows - 1) : "*";
    return span + '/' + (total ? QByteArray::number(*total) : QByteArray("*"));
}

// An answer of rows with its range and status as the hosted REST layer gives them: without a
// total nobody can tell a part from the whole (200); with one, a part is 206 and an offset
// past the end 416.
HttpReply rangedReply(RowsAnswer& answer, qint64 offset, std::optional<qint64> total) {
    if (total && offset > *total) {
        HttpReply refused = HttpReply::restError(
            416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
            QStringLiteral("An offset of %1 was requested, but there are only %2 rows.").arg(offset).arg(*total));
        refused.addHeader("Content-Range", "*/" + QByteArray::number(*total));
        return refused;
    }
    HttpReply reply = answer.reply(total && answer.kept() < *total ? 206 : 200);
    if (reply.status < 300) reply.addHeader("Content-Range", contentRange(offset, answer.kept(), total));
    return reply;
}

// The JSON text "_j" of a row, refused by the database when it is longer than `maxBytes`:
// libpq holds a whole row, so a longer one must never reach the gateway.
QByteArray boundedJson(qint64 maxBytes) {
    const QByteArray max = QByteArray::number(maxBytes);
    return "CASE WHEN octet_length(_j) > " + max + " THEN gateway.row_too_large(octet_length(_j), " + max +
           ") ELSE _j END";
}

// `rows` (whose one column is "_j") with each row bounded. OFFSET 0 keeps each row's JSON made
// once, not once per mention.
QByteArray boundedRows(const QByteArray& rows, qint64 maxBytes) {
    return "SELECT " + boundedJson(maxBytes) + " FROM (" + rows + " OFFSET 0) _q";
}

QJsonDocument parseBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw RestRequestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"),
                               error.errorString());
    return document;
}

}  // namespace

int RestHandler::statusFor(const QString& sqlState, bool signedIn) {
    // The hosted REST layer's table, by exact code first, then by class; anything else is a
    // mistake in the request (400). Drop-in clients know its codes by these statuses: a
    // procedure's "no data found" (P0002) is 500 there, and so it is here.
    static const QHash<QString, int> exact{
        {QStringLiteral("23503"), 409}, {QStringLiteral("23505"), 409}, {QStringLiteral("25006"), 405},
        {QStringLiteral("53400"), 500}, {QStringLiteral("P0001"), 400}, {QStringLiteral("42883"), 404},
        {QStringLiteral("42P01"), 404}, {QStringLiteral("42P17"), 500}};
    static const QHash<QString, int> byClass{
        {QStringLiteral("08"), 503}, {QStringLiteral("09"), 500}, {QStringLiteral("0L"), 403}, {QStringLiteral("0P"), 403},
        {QStringLiteral("25"), 500}, {QStringLiteral("28"), 403}, {QStringLiteral("2D"), 500}, {QStringLiteral("38"), 500},
        {QStringLiteral("39"), 500}, {QStringLiteral("3B"), 500}, {QStringLiteral("40"), 500}, {QStringLiteral("53"), 503},
        {QStringLiteral("54"), 500}, {QStringLiteral("55"), 500}, {QStringLiteral("57"), 500}, {QStringLiteral("58"), 500},
        {QStringLiteral("F0"), 500}, {QStringLiteral("HV"), 500}, {QStringLiteral("P0"), 500}, {QStringLiteral("XX"), 500}};
    if (sqlState.size() != 5) return 500;  // not from the database: the connection failed
    if (sqlState == QStringLiteral("42501")) return signedIn ? 403 : 401;
    if (const auto it = exact.constFind(sqlState); it != exact.constEnd()) return *it;
    // "PTxyz": a procedure chose the status xyz itself.
    if (sqlState.size() == 5 && sqlState.startsWith(QStringLiteral("PT"))) {
        bool ok = false;
        const int chosen = sqlState.mid(2).toInt(&ok);
        return ok && chosen >= 100 && chosen <= 599 ? chosen : 500;
    }
    return byClass.value(sqlState.left(2), 400);
}

HttpReply RestHandler::errorReply(const PgError& error, const Caller& caller) {
    return HttpReply::restError(statusFor(error.sqlState, caller.isUser()), error.sqlState, error.message, error.detail,
                                error.hint);
}

HttpReply RestHandler::handle(const GatewayRequest& request, const QStringList& segments) {
    try {
        if (segments.size() == 2 && segments[0] == QStringLiteral("rpc")) {
            if (request.method != QStringLiteral("POST") && request.method != QStringLiteral("GET") &&
                request.method != QStringLiteral("HEAD"))
                return HttpReply::restError(405, QStringLiteral("PGRST101"),
                                            QStringLiteral("Only GET and POST are supported for procedures"));
            return rpc(request, segments[1]);
        }
        if (segments.size() != 1)
            return HttpReply::restError(404, QStringLiteral("PGRST125"), QStringLiteral("Invalid path"));
        const auto relation = m_catalogue.relation(segments[0]);
        if (!relation)
            return HttpReply::restError(404, QStringLiteral("42P01"),
                                        QStringLiteral("relation \"%1\" does not exist").arg(segments[0]));
        if (request.method == QStringLiteral("GET") || request.method == QStringLiteral("HEAD"))
            return read(request, *relation);
        if (request.method == QStringLiteral("POST")) return insert(request, *relation);
        if (request.method == QStringLiteral("PATCH")) return update(request, *relation);
        if (request.method == QStringLiteral("DELETE")) return remove(request, *relation);
        return HttpReply::restError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));
    } catch (const RestRequestError& error) {
        return HttpReply::restError(error.status, error.code, error.message, error.details);
    } catch (const PgError& error) {
        return errorReply(error, request.caller);
    }
}

HttpReply RestHandler::read(const GatewayRequest& request, const CatalogueRelation& relation) {
    const RestQueryBuilder query(relation, request);
    const bool head = request.method == QStringLiteral("HEAD");
    const bool exactCount = request.preference(QStringLiteral("count")) == QStringLiteral("exact");
    SqlStatement statement;
    const QByteArray from = " FROM " + QByteArray(Catalogue::kSchema) + '.' + Catalogue::quote(relation.name) + " _t";
    const QByteArray where = query.where(statement);
    QByteArray rows = "SELECT " + query.projection() + from + where + query.orderBy();
    rows += " LIMIT " + QByteArray::number(rowCap(query.limit()));
    if (query.offset()) rows += " OFFSET " + QByteArray::number(query.offset());
    // Each row as JSON text of its own, written to the answer as it arrives; the total, when
    // asked, in the same snapshot. Both are kept prepared on the connection: planning a short
    // read costs as much as running it, and the server still plans for the values when a plan
    // for any value would cost more.
    RowsAnswer answer(request, m_budget, m_limits, wantsSingleObject(request));
    std::vector<PgConnection::Statement> reads;
    if (!head)
        reads.push_back({boundedRows("SELECT to_json(_r)::text AS _j FROM (" + rows + ") _r", m_limits.maxRowBytes),
                         statement.params, true, [&answer](QByteArrayView json, bool isNull) { answer.add(json, isNull); }});
    if (head || exactCount) reads.push_back({"SELECT count(*)" + from + where, statement.params, true, {}});
    const std::vector<PgResult> results = CallerTransaction::readAll(m_connection, request.caller, reads, query.requestQuery());

    std::optional<qint64> total;
    if (exactCount) total = results.back().text(0, 0).toLongLong();
    if (head) {
        HttpReply reply = HttpReply::json(200, QByteArray());
        reply.addHeader("Content-Range", contentRange(query.offset(), 0, total));
        return reply;
    }
    if (wantsSingleObject(request) && answer.seen() != 1) return singleObjectError(answer.seen());
    return rangedReply(answer, query.offset(), total);
}

qint64 RestHandler::rowCap(std::optional<qint64> asked) const {
    const qint64 cap = m_limits.maxRows + 1;
    return asked ? std::min(*asked, cap) : cap;
}

HttpReply RestHandler::runWrite(const GatewayRequest& request, const CatalogueRelation& relation,
                                SqlStatement& statement, int successStatus) {
    const RestQueryBuilder query(relation, request);
    const bool representation = request.preference(QStringLiteral("return")) == QStringLiteral("representation");
    const bool exactCount = request.preference(QStringLiteral("count")) == QStringLiteral("exact");
    // A write may only be the top statement's: its rows are bounded from a CTE beside it.
    statement.sql = "WITH _w AS (" + statement.sql + " RETURNING _t.*) " +
                    (representation ? ", _q AS MATERIALIZED (SELECT to_json(_r)::text AS _j FROM (SELECT " + query.projection() +
                                          " FROM _w _t) _r) SELECT " + boundedJson(m_limits.maxRowBytes) + " FROM _q"
                                    : QByteArray("SELECT count(*) FROM _w"));
    // A write's own answer is not cut: it tells what was written.
    RowsAnswer answer(request, m_budget,
                      RestLimits{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), m_limits.maxRowBytes},
                      wantsSingleObject(request));
    CallerTransaction transaction(m_connection, request.caller);
    int rowCount = 0;
    if (representation) {
        m_connection.execStreamed({statement.sql, statement.params, false,
                                   [&answer](QByteArrayView json, bool isNull) { answer.add(json, isNull); }});
        rowCount = answer.seen();
    } else {
        rowCount = m_connection.exec(statement.sql, statement.params).text(0, 0).toInt();
    }
    if (wantsSingleObject(request) && rowCount != 1) return singleObjectError(rowCount);  // rolls back
    if (representation && !answer.complete()) return answer.unstored();                  // rolls back
    transaction.commit();
    HttpReply reply = representation ? answer.reply(successStatus) : HttpReply::empty(successStatus == 201 ? 201 : 204);
    // A write's total is the number of rows it touched.
    if (reply.status < 300)
        reply.addHeader("Content-Range", contentRange(0, rowCount, exactCount ? std::optional<qint64>(rowCount) : std::nullopt));
    return reply;
}

HttpReply RestHandler::insert(const GatewayRequest& request, const CatalogueRelation& relation) {
    const RestQueryBuilder query(relation, request);
    const QJsonDocument document = parseBody(request.body);
    QJsonArray rows;
    if (document.isObject()) rows.append(document.object());
    else if (document.isArray()) rows = document.array();
    else throw RestRequestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));

    QStringList columns;
    if (auto given = request.queryValue(QStringLiteral("columns"))) {
        // Client libraries quote each name ("name","deleted_at").
        for (const QString& raw : given->split(QLatin1Char(','))) {
            QString name = raw.trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            columns << name;
        }
    } else {
        // A set finds the names already taken: this runs before any right is checked, so its
        // work must grow with the body, not with the square of its keys.
        QSet<QString> seen;
        for (const QJsonValue& row : rows) {
            if (!row.isObject())
                throw RestRequestError(400, QStringLiteral("PGRST102"), QStringLiteral("All rows must be objects"));
            const QJsonObject object = row.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                const QString key = it.key();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    columns << key;
                }
            }
        }
    }
    const QByteArray target = QByteArray(Catalogue::kSchema) + '.' + Catalogue::quote(relation.name);
    QByteArrayList quoted;
    for (const QString& name : columns) {
        if (!relation.contains(name))
            throw RestRequestError(400, QStringLiteral("PGRST204"),
                                   QStringLiteral("Could not find the '%1' column of '%2'").arg(name, relation.name));
        quoted << query.column(name);
    }
    SqlStatement statement;
    const QByteArray payload = statement.bind(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    if (quoted.isEmpty()) {
        // Objects without keys: one row of defaults for each ({} is one row, [] is none).
        statement.sql = "INSERT INTO " + target + " AS _t SELECT FROM json_array_elements(" + payload + "::json)";
    } else {
        statement.sql = "INSERT INTO " + target + " AS _t (" + quoted.join(", ") + ") SELECT " + quoted.join(", ") +
                        " FROM json_populate_recordset(NULL::" + target + ", " + payload + "::json)";
    }

    const QString resolution = request.preference(QStringLiteral("resolution"));
    if (resolution == QStringLiteral("merge-duplicates") || resolution == QStringLiteral("ignore-duplicates")) {
        QStringList conflict = relation.primaryKey;
        if (auto onConflict = request.queryValue(QStringLiteral("on_conflict"))) {
            conflict.clear();
            for (const QString& name : onConflict->split(QLatin1Char(','))) conflict << name.trimmed();
        }
        if (conflict.isEmpty())
            throw RestRequestError(400, QStringLiteral("PGRST100"), QStringLiteral("An upsert needs on_conflict columns"));
        QByteArrayList conflictColumns;
        for (const QString& name : conflict) conflictColumns << query.column(name);
        statement.sql += " ON CONFLICT (" + conflictColumns.join(", ") + ")";
        if (resolution == QStringLiteral("ignore-duplicates") || quoted.isEmpty()) {
            statement.sql += " DO NOTHING";
        } else {
            QByteArrayList sets;
            for (const QByteArray& name : quoted) sets << name + " = EXCLUDED." + name;
            statement.sql += " DO UPDATE SET " + sets.join(", ");
        }
    }
    return runWrite(request, relation, statement, 201);
}

HttpReply RestHandler::update(const GatewayRequest& request, const CatalogueRelation& relation) {
    const RestQueryBuilder query(relation, request);
    const QJsonDocument document = parseBody(request.body);
    // Client libraries send a change that sets nothing as {} (or [] and [{}]).
    const QJsonArray list = document.array();
    const bool setsNothing = (document.isObject() && document.object().isEmpty()) ||
                             (document.isArray() && (list.isEmpty() || (list.size() == 1 && list.at(0).isObject() &&
                                                                          list.at(0).toObject().isEmpty())));
    if (setsNothing) return updateNothing(request, relation);
    if (!document.isObject())
        throw RestRequestError(400, QStringLiteral("PGRST102"), QStringLiteral("An update needs a JSON object of columns"));
    const QByteArray target = QByteArray(Catalogue::kSchema) + '.' + Catalogue::quote(relation.name);
    SqlStatement statement;
    const QByteArray payload = statement.bind(document.toJson(QJsonDocument::Compact));
    QByteArrayList sets;
    for (const QString& name : document.object().keys()) {
        if (!relation.contains(name))
            throw RestRequestError(400, QStringLiteral("PGRST204"),
                                   QStringLiteral("Could not find the '%1' column of '%2'").arg(name, relation.name));
        sets << query.column(name) + " = _p." + query.column(name);
    }
    statement.sql = "UPDATE " + target + " AS _t SET " + sets.join(", ") + " FROM json_populate_record(NULL::" +
                    target + ", " + payload + "::json) _p" + query.where(statement);
    return runWrite(request, relation, statement, 200);
}

HttpReply RestHandler::updateNothing(const GatewayRequest& request, const CatalogueRelation& relation) {
    // As the hosted REST layer does: no row changes, yet the relation is still read as the
    // caller, so a caller without rights is refused as for any read; then the answer is the
    // one for zero rows.
    const RestQueryBuilder query(relation, request);
    SqlStatement statement;
    const QByteArray where = query.where(statement);
    statement.sql = "SELECT " + query.projection() + " FROM " + QByteArray(Catalogue::kSchema) + '.' +
                    Catalogue::quote(relation.name) + " _t" + (where.isEmpty() ? QByteArray(" WHERE") : where + " AND") +
                    " false";
    CallerTransaction::runOnce(m_connection, request.caller, statement.sql, statement.params);
    if (wantsSingleObject(request)) return singleObjectError(0);
    const bool representation = request.preference(QStringLiteral("return")) == QStringLiteral("representation");
    const bool exactCount = request.preference(QStringLiteral("count")) == QStringLiteral("exact");
    HttpReply reply = representation ? HttpReply::json(200, QByteArray("[]")) : HttpReply::empty(204);
    reply.addHeader("Content-Range", contentRange(0, 0, exactCount ? std::optional<qint64>(0) : std::nullopt));
    return reply;
}

HttpReply RestHandler::remove(const GatewayRequest& request, const CatalogueRelation& relation) {
    const RestQueryBuilder query(relation, request);
    SqlStatement statement;
    statement.sql = "DELETE FROM " + QByteArray(Catalogue::kSchema) + '.' + Catalogue::quote(relation.name) + " AS _t" +
                    query.where(statement);
    return runWrite(request, relation, statement, 200);
}

HttpReply RestHandler::rpc(const GatewayRequest& request, const QString& name) {
    const QList<CatalogueFunction> candidates = m_catalogue.functions(name);
    if (candidates.isEmpty())
        return HttpReply::restError(404, QStringLiteral("PGRST202"),
                                    QStringLiteral("Could not find the function %1 in the schema").arg(name));
    const bool post = request.method == QStringLiteral("POST");
    const bool head = request.method == QStringLiteral("HEAD");
    QJsonObject arguments;
    QStringList argumentKeys;  // query items that are arguments, not filters (GET)
    if (post && !request.body.trimmed().isEmpty()) {
        const QJsonDocument document = parseBody(request.body);
        if (!document.isObject())
            throw RestRequestError(400, QStringLiteral("PGRST102"), QStringLiteral("Procedure arguments must be a JSON object"));
        arguments = document.object();
    } else if (!post) {
        for (const CatalogueFunction& function : candidates)
            for (const auto& argument : function.arguments)
                if (auto value = request.queryValue(argument.name); value && !argumentKeys.contains(argument.name)) {
                    arguments.insert(argument.name, *value);
                    argumentKeys << argument.name;
                }
    }
    // The one overload whose named arguments match the keys sent: every key known, every
    // argument without a default present.
    const CatalogueFunction* chosen = nullptr;
    for (const CatalogueFunction& function : candidates) {
        QStringList names;
        for (const auto& argument : function.arguments) names << argument.name;
        bool fits = true;
        for (const QString& key : arguments.keys()) fits = fits && names.contains(key);
        const qsizetype required = function.arguments.size() - function.defaultedArguments;
        for (qsizetype i = 0; i < required; ++i) fits = fits && arguments.contains(function.arguments[i].name);
        if (fits) {
            chosen = &function;
            break;
        }
    }
    if (!chosen)
        return HttpReply::restError(404, QStringLiteral("PGRST202"),
                                    QStringLiteral("Could not find the function %1 with the given parameters").arg(name));
    if (!post && chosen->isVolatile)
        return HttpReply::restError(405, QStringLiteral("PGRST101"),
                                    QStringLiteral("Cannot use the GET method on RPC for a volatile function"));

    SqlStatement statement;
    QByteArrayList passed, recordColumns;
    for (const auto& argument : chosen->arguments) {
        if (!arguments.contains(argument.name)) continue;
        passed << Catalogue::quote(argument.name) + " := _a." + Catalogue::quote(argument.name);
        recordColumns << Catalogue::quote(argument.name) + ' ' + argument.type.toUtf8();
    }
    const QByteArray call = QByteArray(Catalogue::kSchema) + '.' + Catalogue::quote(chosen->name) + '(' + passed.join(", ") + ')';
    QByteArray source;
    if (!recordColumns.isEmpty()) {
        const QByteArray payload = statement.bind(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
        source = ", json_to_record(" + payload + "::json) AS _a(" + recordColumns.join(", ") + ")";
    }
    const QByteArray from = " FROM (SELECT 1) _x" + source + ", LATERAL " + call + " _r";
    // A set of rows answers like a table: select, filters, order, range and count apply to it.
    const bool rows = chosen->returnsSet && !chosen->resultColumns.isEmpty();
    const bool exactCount = rows && request.preference(QStringLiteral("count")) == QStringLiteral("exact");
    CatalogueRelation result;
    std::optional<RestQueryBuilder> query;
    if (rows) {
        result.name = chosen->name;
        result.columns = chosen->resultColumns;
        query.emplace(result, request, argumentKeys);
        QByteArray page = "SELECT " + query->projection() + " FROM _f _t" + query->orderBy();
        page += " LIMIT " + QByteArray::number(rowCap(query->limit()));
        if (query->offset()) page += " OFFSET " + QByteArray::number(query->offset());
        // The procedure runs once; its total, when asked, comes last.
        statement.sql = "WITH _s AS MATERIALIZED (SELECT _r.*" + from + "), _f AS (SELECT _t.* FROM _s _t" +
                        query->where(statement) + ") SELECT _j FROM (SELECT 0 AS _k, row_number() OVER () AS _n, " +
                        rowJson("_p", head) + " AS _j FROM (" + page + ") _p" +
                        (exactCount ? QByteArray(" UNION ALL SELECT 1, 0, count(*)::text FROM _f") : QByteArray()) +
                        ") _u ORDER BY _k, _n";
    } else {
        statement.sql = (chosen->returnsVoid ? "SELECT NULL AS _j" : "SELECT " + rowJson("_r", head) + " AS _j") + from;
        // A set of single values has no range to ask for: it is cut at the bound (one row
        // more tells that it was).
        if (chosen->returnsSet) statement.sql += " LIMIT " + QByteArray::number(rowCap({}));
    }
    if (!chosen->returnsVoid && !head) statement.sql = boundedRows(statement.sql, m_limits.maxRowBytes);

    // Every result is written to the answer as it comes, by POST as by GET; the total, when
    // asked, is the last row, so each row is handed on once the next one came.
    RowsAnswer answer(request, m_budget, m_limits, !chosen->returnsSet || wantsSingleObject(request));
    std::optional<QByteArray> last;
    const PgConnection::Statement run{statement.sql, statement.params, false, [&](QByteArrayView json, bool isNull) {
        if (!exactCount) return answer.add(json, isNull);
        if (last) answer.add(*last, false);
        last = json.toByteArray();
    }};
    const auto oneObjectRefused = [&] { return chosen->returnsSet && wantsSingleObject(request) && answer.seen() != 1; };
    if (post) {
        CallerTransaction transaction(m_connection, request.caller);
        m_connection.execStreamed(run);
        if (oneObjectRefused()) return singleObjectError(answer.seen());  // rolls back
        // Every row is in the answer by now (a total, when asked, is no part of it).
        if (!chosen->returnsVoid && !answer.complete()) return answer.unstored();  // rolls back
        transaction.commit();
    } else {
        // GET and HEAD never write, as with the hosted REST layer.
        CallerTransaction::readAll(m_connection, request.caller, {run}, {}, true);
        if (oneObjectRefused()) return singleObjectError(answer.seen());
    }
    if (chosen->returnsVoid) return HttpReply::empty(204);
    if (!chosen->returnsSet) return answer.reply(200);
    std::optional<qint64> total;
    if (last) total = last->toLongLong();
    return rangedReply(answer, query ? query->offset() : 0, total);
}

}  // namespace tamvelo::backend
