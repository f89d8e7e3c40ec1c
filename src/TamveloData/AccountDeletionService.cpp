#include "TamveloData/AccountDeletionService.h"
#include "TamveloData/ApplicationKeychainNames.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "Platform/Keychain.h"
#include "TamveloData/AccountDeletionError.h"
#include "TamveloData/EdgeFunctionRequest.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/UUIDString.h"

#include <QNetworkRequest>

namespace tamvelo {

namespace {

// The error body of an edge function: {"error": {"code": "..."}}, both members required.
struct EdgeErrorEnvelope {
    struct Body {
        QString code;
        TAMVELO_JSON_KEYED_FIELDS(Body, (code, "code"))
    };
    Body error;
    TAMVELO_JSON_KEYED_FIELDS(EdgeErrorEnvelope, (error, "error"))
};

std::optional<QString> envelopeCode(const QByteArray& body) {
    try {
        return json::platformJSONDecoder().decode<EdgeErrorEnvelope>(body).error.code;
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

using namespace ApplicationKeychainNames;

}  // namespace

AccountDeletionService::AccountDeletionService(BackendClient& client, QString functionName, QNetworkAccessManager& network)
    : m_client(&client),
      m_functionName(std::move(functionName)),
      m_network(&network),
      m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("AccountDeletion")) {}

QCoro::Task<> AccountDeletionService::deleteAccount() const {
    std::optional<AuthSession> session;
    try {
        session = co_await m_client->auth().session();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
    }
    if (!session) throw AccountDeletionError::notAuthenticated();

    const QNetworkRequest request =
        EdgeFunctionRequest::make(m_client->url(), m_client->anonKey(), session->accessToken, m_functionName);
    EdgeFunctionResponse response;
    std::optional<BackendError> transportFailure;
    try {
        const QByteArray body("{}");
        response = co_await EdgeFunctionRequest::send(*m_network, request, body);
    } catch (const BackendError& error) {
        transportFailure = error;
    }
    if (transportFailure) {
        m_logger.error(u"delete-account transport failed: %s", transportFailure->localizedDescription());
        reportHandledError(*transportFailure, QString::fromLatin1("account"), QString::fromLatin1("delete-transport"));
        throw AccountDeletionError::network();
    }

    if (response.status >= 200 && response.status <= 299) co_return;
    const std::optional<QString> code = envelopeCode(response.body);
    const AccountDeletionError error = response.status == 401 ? AccountDeletionError::notAuthenticated()
                                       : code                 ? AccountDeletionError::serverRejected(*code)
                                                              : AccountDeletionError::invalidResponse();
    m_logger.error(u"delete-account rejected status=%ld code=%s", response.status,
                   code.value_or(QString::fromLatin1("nil")));
    reportHandledError(error, QString::fromLatin1("account"), QString::fromLatin1("delete-rejected"),
                       {{QString::fromLatin1("status"), QString::number(response.status)}});
    throw error;
}

std::vector<AccountDeletionService::KeychainItem> AccountDeletionService::applicationKeychainItems(
    const std::optional<QUuid>& userId) {
    const QString sessionService = QString::fromLatin1(kSessionService);
    const QString sessionKey = QString::fromLatin1(kSessionKey);
    std::vector<KeychainItem> items{
        {sessionService, sessionKey},
        {sessionService, sessionKey + QString::fromLatin1(kSessionVerifierSuffix)},
        {sessionService, QString::fromLatin1(kDeviceTokenKey)},
        {QString::fromLatin1(kCacheKeyService), QString::fromLatin1(kCacheKeyAccount)},
    };
    if (userId && !userId->isNull()) {
        // The Bluetooth key store names its item by the id's text; either letter case is removed.
        items.emplace_back(QString::fromLatin1(kBluetoothAccountKeyService), lowerUUIDString(*userId));
        items.emplace_back(QString::fromLatin1(kBluetoothAccountKeyService), upperUUIDString(*userId));
    }
    return items;
}

void AccountDeletionService::wipeKeychain(Keychain& keychain, const std::optional<QUuid>& userId) const {
    for (const auto& [service, account] : applicationKeychainItems(userId)) {
        try {
            keychain.remove(service, account);
        } catch (const KeychainError& error) {
            m_logger.error(u"Keychain wipe failed for item status=%d", error.status());
        }
    }
}

}  // namespace tamvelo
