#pragma once
// Turns a link into a DeepLink: the "tamvelo" scheme (login-callback, reset-callback,
// session, join, contact) and web links on the product's hosts (/s/CODE, /join/TOKEN).
// Works on the link's own text, so that the callbacks carry it unchanged and the anchored
// rules (canonical UUIDs, 128-character tokens) are not loosened by a URL class. Pure.
#include "TamveloCore/DeepLink.h"

#include <QSet>
#include <QString>
#include <optional>

class QUrl;

namespace tamvelo::DeepLinkParser {

inline constexpr auto scheme = "tamvelo";
inline constexpr auto loginCallbackHost = "login-callback";
inline constexpr auto resetCallbackHost = "reset-callback";
const QSet<QString>& webSchemes();
// Settings of the build: the hosts of the links the application makes, both among the hosts
// whose links it opens.
QString sessionLinkHost();
QString shareLinkHost();
const QSet<QString>& universalLinkHosts();

std::optional<DeepLink> parse(const QString& url);
std::optional<DeepLink> parse(const QUrl& url);
bool isValidSessionCode(const QString& code);
bool isValidToken(const QString& token);

}  // namespace tamvelo::DeepLinkParser
