#include "TamveloBrowser/BridgeOrigin.h"

namespace tamvelo {

std::optional<BridgeOrigin> BridgeOrigin::make(std::optional<QString> scheme, std::optional<QString> host,
                                               std::optional<int> port) {
    if (!scheme) return std::nullopt;
    const QString s = scheme->toLower();
    if (s.isEmpty() || !host) return std::nullopt;
    const QString h = host->toLower();
    if (h.isEmpty()) return std::nullopt;
    const bool https = s == QStringLiteral("https");
    if (!https && s != QStringLiteral("http")) return std::nullopt;
    return BridgeOrigin{s, h, (!port || *port < 1) ? (https ? 443 : 80) : *port};
}

std::optional<BridgeOrigin> BridgeOrigin::fromURL(const std::optional<QUrl>& url) {
    if (!url || !url->isValid()) return std::nullopt;
    const int port = url->port();
    return make(url->scheme(), url->host(), port < 0 ? std::nullopt : std::optional<int>(port));
}

}  // namespace tamvelo
