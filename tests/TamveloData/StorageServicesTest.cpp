// Storage cleanup and signed addresses against the running stand-in.
#include "TamveloData/StorageCleanupService.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/RepositoryError.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"

#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

class StorageServicesTest : public testing::Test {
protected:
    void put(const char* bucket, const QString& path, const QByteArray& bytes = "x") {
        test::awaitTask(user.client->storage().from(bucket).upload(path, bytes));
    }
    QStringList names(const char* bucket, const QString& prefix) {
        QStringList out;
        SearchOptions options;
        options.limit = 1000;
        for (const FileObject& file : test::awaitTask(user.client->storage().from(bucket).list(prefix, options)))
            out << file.name;
        return out;
    }
    QByteArray fetch(const QUrl& url) {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        return reply->readAll();
    }

    test::TestUser user = test::makeSignedInUser();
    QUuid presentation = QUuid::createUuid();
    QString folder = StorageURLBuilder::folder(user.id(), presentation);
    QNetworkAccessManager network;
};

TEST_F(StorageServicesTest, DeleteAllAssetsReadsEveryPageAndLeavesOtherPresentations) {
    for (int slide = 1; slide <= 5; ++slide)
        put("presentation-assets", StorageURLBuilder::slidePath(user.id(), presentation, slide, SlideImageExtension::jpg));
    put("presentation-assets", StorageURLBuilder::thumbnailPath(user.id(), presentation, 1, SlideImageExtension::webp));
    put("presentation-sources", StorageURLBuilder::sourcePath(user.id(), presentation, "PDF"));
    const QUuid other = QUuid::createUuid();
    put("presentation-assets", StorageURLBuilder::slidePath(user.id(), other, 1, SlideImageExtension::jpg));

    // A page of two objects: the five slides take three listings.
    StorageCleanupService cleanup(*user.client, 2);
    LogCapture log;
    test::awaitTask(cleanup.deleteAllAssets(user.id(), presentation));

    EXPECT_TRUE(names("presentation-assets", folder + "/slides").isEmpty());
    EXPECT_TRUE(names("presentation-assets", folder + "/thumbnails").isEmpty());
    EXPECT_TRUE(names("presentation-sources", folder).isEmpty());
    EXPECT_EQ(names("presentation-assets", StorageURLBuilder::folder(user.id(), other) + "/slides"),
              QStringList{"001.jpg"});
    EXPECT_EQ(log.messages("StorageCleanup"),
              (QStringList{"Deleted 5 files from <private>/<private>", "Deleted 1 files from <private>/<private>",
                           "Deleted 1 files from <private>/<private>", "Deleted all assets for presentation <private>"}));
}

TEST_F(StorageServicesTest, AnEmptyFolderMakesNoRequestAndNoLine) {
    StorageCleanupService cleanup(*user.client);
    LogCapture log;
    test::awaitTask(cleanup.deleteSlideAssets(user.id(), presentation));
    test::awaitTask(cleanup.deleteSource(user.id(), presentation));
    EXPECT_TRUE(log.messages("StorageCleanup").isEmpty());
}

TEST_F(StorageServicesTest, AFailedFolderIsLoggedAndTheNextStillRuns) {
    put("presentation-sources", StorageURLBuilder::sourcePath(user.id(), presentation, "pptx"));
    StorageCleanupService cleanup(*user.client);
    LogCapture log;
    test::awaitTask(cleanup.deleteFolder("no-such-bucket", folder));
    test::awaitTask(cleanup.deleteSource(user.id(), presentation));
    EXPECT_EQ(log.messages("StorageCleanup"),
              (QStringList{"Failed to delete from <private>/<private>: <private>",
                           "Deleted 1 files from <private>/<private>"}));
    EXPECT_TRUE(names("presentation-sources", folder).isEmpty());
}

TEST_F(StorageServicesTest, AnotherUsersFilesAreNeverTouched) {
    put("presentation-assets", StorageURLBuilder::slidePath(user.id(), presentation, 1, SlideImageExtension::jpg));
    test::TestUser stranger = test::makeSignedInUser();
    StorageCleanupService cleanup(*stranger.client);
    test::awaitTask(cleanup.deleteAllAssets(user.id(), presentation));
    EXPECT_EQ(names("presentation-assets", folder + "/slides"), QStringList{"001.jpg"});
}

TEST_F(StorageServicesTest, CandidatesHoldTheFileTypesThatExistJpegFirst) {
    StorageURLBuilder urls(*user.client);
    put("presentation-assets", StorageURLBuilder::slidePath(user.id(), presentation, 3, SlideImageExtension::webp), "webp");
    put("presentation-assets", StorageURLBuilder::thumbnailPath(user.id(), presentation, 3, SlideImageExtension::jpg), "t-jpg");
    put("presentation-assets", StorageURLBuilder::thumbnailPath(user.id(), presentation, 3, SlideImageExtension::webp), "t-webp");

    const QList<QUrl> slides = test::awaitTask(urls.slideURLCandidates(user.id(), presentation, 3));
    ASSERT_EQ(slides.size(), 1);
    EXPECT_EQ(fetch(slides[0]), "webp");
    const QList<QUrl> thumbnails = test::awaitTask(urls.thumbnailURLCandidates(user.id(), presentation, 3));
    ASSERT_EQ(thumbnails.size(), 2);
    EXPECT_EQ(fetch(thumbnails[0]), "t-jpg");
    EXPECT_EQ(fetch(thumbnails[1]), "t-webp");
    EXPECT_TRUE(test::awaitTask(urls.slideURLCandidates(user.id(), presentation, 4)).isEmpty());
    EXPECT_THROW(test::awaitTask(urls.slideURL(user.id(), presentation, 4, SlideImageExtension::jpg)), BackendError);
}

TEST_F(StorageServicesTest, SourceLinksCutTheLifetimeToWholeSecondsAndRefuseImpossibleOnes) {
    StorageURLBuilder urls(*user.client);
    put("presentation-sources", StorageURLBuilder::sourcePath(user.id(), presentation, "pdf"), "%PDF");
    EXPECT_EQ(fetch(test::awaitTask(urls.sourceURL(user.id(), presentation, "PDF", 90.9))), "%PDF");
    for (const double lifetime : {std::nan(""), HUGE_VAL, 1e19}) {
        try {
            test::awaitTask(urls.sourceURL(user.id(), presentation, "pdf", lifetime));
            FAIL() << "accepted the lifetime " << lifetime;
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::invalidData);
        }
    }
}

}  // namespace
