// The icon cache: its bound, and fetches that only ever store a real image.
#include "BrowserTestSupport.h"
#include "PageServer.h"
#include "TamveloBrowser/FaviconCache.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

QUrl address(int n) { return QUrl(QStringLiteral("https://icons.example/%1.png").arg(n)); }

TEST(FaviconCacheTest, HoldsAtMostAHundredIcons) {
    FaviconCache& cache = FaviconCache::shared();
    QImage image(1, 1, QImage::Format_ARGB32);
    for (int i = 0; i < 101; ++i) cache.store(image, address(i));
    EXPECT_EQ(cache.count(), 100u);
    // Full: storing again first drops one entry, whichever it is.
    const QUrl kept = address(100);
    cache.store(image, kept);
    EXPECT_GE(cache.count(), 99u);
    EXPECT_LE(cache.count(), 100u);
    EXPECT_TRUE(cache.image(kept));
}

TEST(FaviconCacheTest, OnlyARealImageIsStored) {
    test::PageServer server;
    FaviconCache& cache = FaviconCache::shared();
    for (const char* page : {"missing.png", "not-an-image.png"}) cache.load(server.url(QString::fromLatin1(page)));
    cache.load(server.url(QStringLiteral("deck-icon.png")));
    ASSERT_TRUE(test::waitFor([&] {
        for (const char* page : {"missing.png", "not-an-image.png", "deck-icon.png"})
            if (cache.isLoading(server.url(QString::fromLatin1(page)))) return false;
        return true;
    }));
    ASSERT_TRUE(cache.image(server.url(QStringLiteral("deck-icon.png"))));
    EXPECT_EQ(cache.image(server.url(QStringLiteral("deck-icon.png")))->size(), QSize(1, 1));
    EXPECT_FALSE(cache.image(server.url(QStringLiteral("missing.png"))));
    EXPECT_FALSE(cache.image(server.url(QStringLiteral("not-an-image.png"))));
    cache.load(QUrl(QStringLiteral("file:///etc/hostname")));  // not a web address: never fetched
    EXPECT_FALSE(cache.image(QUrl(QStringLiteral("file:///etc/hostname"))));
}

}  // namespace
}  // namespace tamvelo
