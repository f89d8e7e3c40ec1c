#pragma once
// One browser tab as the tab strip sees it, and the tab strip's display record of it.
// (In their own namespace: presentation control has an interface of the same name.)
#include "TamveloDomain/PresentationPlatform.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace tamvelo::browser {

struct BrowserTab {
    QUuid id;
    std::optional<QUrl> url;
    QString title;
    PresentationPlatform platform = PresentationPlatform::unknown;
    bool isLoading = false;
    bool canGoBack = false;
    bool canGoForward = false;
    std::optional<QUrl> faviconURL;
    QDateTime createdAt;

    friend bool operator==(const BrowserTab&, const BrowserTab&) = default;
};

struct TabBarItemViewModel {
    QUuid id;
    QString title;
    PresentationPlatform platform = PresentationPlatform::unknown;
    bool isActive = false;
    bool isLoading = false;
    std::optional<QUrl> faviconURL;

    TabBarItemViewModel(const BrowserTab& tab, bool active)
        : id(tab.id), title(tab.title), platform(tab.platform), isActive(active), isLoading(tab.isLoading),
          faviconURL(tab.faviconURL) {}
};

}  // namespace tamvelo::browser
