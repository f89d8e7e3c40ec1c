#include "FunctionsHandler.h"

#include "GatewayShared.h"
#include "PgConnection.h"
#include "PresentationControlFunctions.h"
#include "StorageHandler.h"

namespace tamvelo::backend {

namespace {

HttpReply envelope(int status, const QString& code) {
    return HttpReply::json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}}}});
}

}  // namespace

HttpReply FunctionsHandler::handle(const GatewayRequest& request, const QStringList& segments) {
    if (segments.size() != 1) return envelope(404, QStringLiteral("function_not_found"));
    if (request.method != QStringLiteral("POST")) return envelope(405, QStringLiteral("method_not_allowed"));
    if (segments[0] == QStringLiteral("delete-account")) return deleteAccount(request);
    if (PresentationControlFunctions::handles(segments[0])) return PresentationControlFunctions(m_admin, m_shared.limits.pairing).handle(request, segments[0]);
    return envelope(404, QStringLiteral("function_not_found"));
}

HttpReply FunctionsHandler::deleteAccount(const GatewayRequest& request) {
    if (!request.caller.isUser()) return envelope(401, QStringLiteral("not_authenticated"));
    QStringList versions;
    try {
        PgTransaction transaction(m_admin);
        const PgResult session = m_admin.exec(
            "SELECT 1 FROM auth.sessions WHERE id::text = $1 AND user_id::text = $2 AND revoked_at IS NULL",
            {request.caller.sessionId.toUtf8(), request.caller.userId.toUtf8()});
        if (session.rows() != 1) return envelope(401, QStringLiteral("not_authenticated"));
        // The account's objects go with it, bytes included.
        const PgResult files = m_admin.exec(
            "SELECT version FROM storage.objects WHERE lower(split_part(name, '/', 1)) = $1 OR owner = $1::uuid",
            {request.caller.userId.toUtf8()});
        for (int i = 0; i < files.rows(); ++i) versions << files.text(i, 0);
        m_admin.exec("SELECT private.delete_user_data($1::uuid)", {request.caller.userId.toUtf8()});
        transaction.commit();
    } catch (const PgError&) {
        return envelope(500, QStringLiteral("delete_failed"));
    }
    m_shared.sessions.forgetUser(request.caller.userId);
    StorageHandler::removeUnnamedVersionFiles(m_admin, m_shared, versions);
    return HttpReply::json(200, QJsonObject{{QStringLiteral("deleted"), true}});
}

}  // namespace tamvelo::backend
