#include "TamveloServices/SlideImageCache.h"

#include "TamveloServices/PresentViewerService.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

QImage imageOfBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

TEST(SlideImageCache, countLimitEvictsTheLeastRecentlyUsed) {
    SlideImageCache<int> cache(2, 1 << 30);
    cache.setObject(1, imageOfBytes(4, 4));
    cache.setObject(2, imageOfBytes(4, 4));
    ASSERT_TRUE(cache.object(1));  // 2 is now the oldest
    cache.setObject(3, imageOfBytes(4, 4));
    EXPECT_TRUE(cache.object(1));
    EXPECT_FALSE(cache.object(2));
    EXPECT_TRUE(cache.object(3));
    EXPECT_EQ(cache.count(), 2);
}

TEST(SlideImageCache, byteLimitHoldsWhateverTheCount) {
    // 1920 x 1080 pages of 8 MB each: 96 MiB hold eleven of them, not thirty-two.
    SlideImageCache<int> cache(PresentViewerService::kSizedPageCacheCountLimit,
                               PresentViewerService::kSizedPageCacheByteLimit);
    for (int i = 0; i < 32; ++i) {
        cache.setObject(i, imageOfBytes(1920, 1080));
        EXPECT_LE(cache.totalBytes(), cache.byteLimit());
    }
    EXPECT_EQ(cache.count(), 12);
    EXPECT_TRUE(cache.object(31));
    EXPECT_FALSE(cache.object(0));
}

TEST(SlideImageCache, anImageLargerThanTheLimitIsNotKept) {
    SlideImageCache<int> cache(10, 1000);
    cache.setObject(1, imageOfBytes(4, 4));
    cache.setObject(2, imageOfBytes(100, 100));
    EXPECT_FALSE(cache.object(2));
    EXPECT_TRUE(cache.object(1));
}

TEST(SlideImageCache, replacingAnEntryCountsItsBytesOnce) {
    SlideImageCache<int> cache(10, 1 << 20);
    cache.setObject(1, imageOfBytes(10, 10));
    cache.setObject(1, imageOfBytes(20, 20));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.totalBytes(), 20 * 20 * 4);
    cache.removeAll();
    EXPECT_EQ(cache.totalBytes(), 0);
    EXPECT_FALSE(cache.object(1));
}

}  // namespace
}  // namespace tamvelo
