#include "TamveloData/Bucket.h"
#include "TamveloData/StorageURLBuilder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

const QUuid kOwner("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}");
const QUuid kDeck("{6fa459ea-ee8a-3ca4-894e-db77e160355e}");
const QString kDeckFolder = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427/6FA459EA-EE8A-3CA4-894E-DB77E160355E";

struct PathCase {
    const char* name;
    QString path;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PathCase)

class StoragePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(StoragePathTest, BuildsTheObjectPath) { EXPECT_EQ(GetParam().path, GetParam().expected); }

using B = StorageURLBuilder;
using E = SlideImageExtension;

INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePathTest,
    testing::Values(
        PathCase{"SlideZero", B::slidePath(kOwner, kDeck, 0, E::jpg), kDeckFolder + "/slides/000.jpg"},
        PathCase{"SlideFive", B::slidePath(kOwner, kDeck, 5, E::webp), kDeckFolder + "/slides/005.webp"},
        PathCase{"Slide999", B::slidePath(kOwner, kDeck, 999, E::jpg), kDeckFolder + "/slides/999.jpg"},
        PathCase{"Slide1000", B::slidePath(kOwner, kDeck, 1000, E::jpg), kDeckFolder + "/slides/1000.jpg"},
        PathCase{"Thumbnail", B::thumbnailPath(kOwner, kDeck, 7, E::jpg), kDeckFolder + "/thumbnails/007.jpg"},
        PathCase{"SourceLowerCased", B::sourcePath(kOwner, kDeck, "PPTX"), kDeckFolder + "/source.pptx"},
        PathCase{"FolderUpperCase", B::folder(kOwner, kDeck), kDeckFolder}));

TEST(BucketTest, NamesAreTheBackendsBuckets) {
    EXPECT_EQ(Bucket::presentationAssets, QLatin1String("presentation-assets"));
    EXPECT_EQ(Bucket::presentationSources, QLatin1String("presentation-sources"));
    EXPECT_EQ(Bucket::ticketAttachments, QLatin1String("ticket-attachments"));
    EXPECT_EQ(Bucket::profileAvatars, QLatin1String("profile-avatars"));
}

}  // namespace
