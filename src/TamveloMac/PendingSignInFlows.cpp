#include "TamveloMac/PendingSignInFlows.h"

#include "Platform/Crypto.h"
#include "TamveloCore/DeepLinkParser.h"

#include <QUrl>
#include <QUrlQuery>

namespace tamvelo {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString randomToken() { return QString::fromLatin1(Crypto::randomBytes(32).toBase64(kBase64Url)); }

}  // namespace

QString PendingSignInFlows::codeChallenge(const QString& codeVerifier) {
    return QString::fromLatin1(Crypto::sha256(codeVerifier.toLatin1()).toBase64(kBase64Url));
}

PendingSignIn PendingSignInFlows::begin() {
    PendingSignIn flow;
    flow.state = randomToken();
    flow.codeVerifier = randomToken();
    flow.codeChallenge = codeChallenge(flow.codeVerifier);
    m_flows.append(flow);
    return flow;
}

void PendingSignInFlows::cancel(const QString& state) {
    m_flows.removeIf([&](const PendingSignIn& flow) { return flow.state == state; });
}

std::optional<PendingSignIn> PendingSignInFlows::claimCallback(const QUrl& url) {
    if (m_flows.isEmpty()) return std::nullopt;
    const auto link = DeepLinkParser::parse(url);
    if (!link || link->kind != DeepLink::Kind::authLoginCallback) return std::nullopt;
    const QUrlQuery query(url);
    const QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    QStringList states;
    for (const auto& [key, value] : items)
        if (key == u"state") states.append(value);
    // Exactly one state: a link that repeats the item is not a callback we sent out.
    if (states.size() != 1 || states.front().isEmpty()) return std::nullopt;
    const QByteArray state = states.front().toUtf8();
    for (qsizetype i = 0; i < m_flows.size(); ++i) {
        if (Crypto::constantTimeEquals(m_flows[i].state.toUtf8(), state)) return m_flows.takeAt(i);
    }
    return std::nullopt;
}

}  // namespace tamvelo
