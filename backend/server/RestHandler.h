#pragma once
// Tables, views and remote procedures in the PostgREST style, under /rest/v1/.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class Catalogue;
class PgConnection;
class PgError;
struct CatalogueRelation;
struct SqlStatement;

class RestHandler {
public:
    RestHandler(PgConnection& connection, Catalogue& catalogue) : m_connection(connection), m_catalogue(catalogue) {}

    // segments after "rest/v1": ["<table>"] or ["rpc", "<name>"].
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

    // The HTTP answer for a database error, by its SQLSTATE.
    static HttpReply errorReply(const PgError& error, const Caller& caller);
    static int statusFor(const QString& sqlState, bool signedIn);

private:
    HttpReply read(const GatewayRequest& request, const CatalogueRelation& relation);
    HttpReply insert(const GatewayRequest& request, const CatalogueRelation& relation);
    HttpReply update(const GatewayRequest& request, const CatalogueRelation& relation);
    // An update whose body sets no column.
    HttpReply updateNothing(const GatewayRequest& request, const CatalogueRelation& relation);
    HttpReply remove(const GatewayRequest& request, const CatalogueRelation& relation);
    HttpReply rpc(const GatewayRequest& request, const QString& name);
    // Runs a write whose statement yields the changed rows as "_w", answering as Prefer asks.
    HttpReply runWrite(const GatewayRequest& request, const CatalogueRelation& relation, SqlStatement& statement,
                       int successStatus);

    PgConnection& m_connection;
    Catalogue& m_catalogue;
};

}  // namespace tamvelo::backend
