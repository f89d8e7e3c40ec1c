#pragma once
// The web origin of a page or a posting frame: only "http" and "https" pages have one.
#include <QString>
#include <QUrl>
#include <optional>

namespace tamvelo {

struct BridgeOrigin {
    QString scheme;  // lower case, "http" or "https"
    QString host;    // lower case, never empty
    int port = 0;    // the explicit port, else 80 or 443

    static std::optional<BridgeOrigin> make(std::optional<QString> scheme, std::optional<QString> host,
                                            std::optional<int> port);
    static std::optional<BridgeOrigin> fromURL(const std::optional<QUrl>& url);

    friend bool operator==(const BridgeOrigin&, const BridgeOrigin&) = default;
};

}  // namespace tamvelo
