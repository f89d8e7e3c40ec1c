#pragma once
// The navigation state the browser tab publishes to its views.
#include <QString>
#include <QUrl>
#include <optional>

namespace tamvelo {

struct BrowserNavigationState {
    bool canGoBack = false;
    bool canGoForward = false;
    bool isLoading = false;
    double estimatedProgress = 0.0;  // 0.0 to 1.0
    std::optional<QUrl> currentURL;
    QString title;
    std::optional<QUrl> faviconURL;

    friend bool operator==(const BrowserNavigationState&, const BrowserNavigationState&) = default;
};

}  // namespace tamvelo
