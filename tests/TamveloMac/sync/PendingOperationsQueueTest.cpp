// The pending-operations queue: its file form, debounced atomic saves, order, retries, and
// recovery from a damaged file.
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;

QDateTime dateSince2001(double secondsSince2001) {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(secondsSince2001 * 1000));
}

PendingOperation operation(PendingOperationType type, double createdAt, std::optional<QByteArray> payload = {}) {
    PendingOperation op = PendingOperation::make(type, QUuid::createUuid(), std::move(payload), QUuid::createUuid());
    op.createdAt = dateSince2001(createdAt);
    return op;
}

class PendingOperationsQueueTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/Tamvelo/pending_operations.json");
    ManualClock clock;

    QJsonArray fileArray() const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    void writeFile(const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(PendingOperationsQueueTest, ABurstOfChangesIsSavedOnceAfterTheDelayInAppendOrder) {
    PendingOperationsQueue queue(path, clock);
    const auto a = operation(PendingOperationType::createPresentation, 30);
    const auto b = operation(PendingOperationType::uploadSource, 10);
    const auto c = operation(PendingOperationType::uploadAssets, 20);
    queue.enqueue(a);
    clock.advance(60ms);
    queue.enqueue(b);
    queue.enqueue(c);
    clock.advance(99ms);
    EXPECT_FALSE(QFileInfo::exists(path));
    clock.advance(1ms);
    const QJsonArray saved = fileArray();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0].toObject()["id"].toString(), upperUUIDString(a.id));
    EXPECT_EQ(saved[2].toObject()["id"].toString(), upperUUIDString(c.id));
    EXPECT_EQ(queue.pendingCount(), 3);
    // Oldest first by creation time.
    QList<QUuid> order;
    for (const auto& op : queue.pendingOperations()) order << op.id;
    EXPECT_EQ(order, (QList<QUuid>{b.id, c.id, a.id}));
}

TEST_F(PendingOperationsQueueTest, TheFileFormIsTheDocumentedOne) {
    PendingOperationsQueue queue(path, clock);
    PendingOperation withPayload = operation(PendingOperationType::uploadSource, 1234.5, "{\"url\":\"/x/y.pdf\"}");
    PendingOperation bare = operation(PendingOperationType::touchPresentation, 7);
    bare.entityId.reset();
    queue.enqueue(withPayload);
    queue.enqueue(bare);
    queue.flush();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains('\n'));  // compact
    const QJsonArray saved = QJsonDocument::fromJson(text).array();
    const QJsonObject first = saved[0].toObject();
    EXPECT_EQ(first["type"].toString(), "uploadSource");
    EXPECT_EQ(first["entityId"].toString(), upperUUIDString(*withPayload.entityId));
    EXPECT_DOUBLE_EQ(first["createdAt"].toDouble(), 1234.5);
    EXPECT_EQ(first["retryCount"].toInt(), 0);
    EXPECT_EQ(QByteArray::fromBase64(first["payload"].toString().toLatin1()), QByteArray("{\"url\":\"/x/y.pdf\"}"));
    EXPECT_EQ(first["ownerId"].toString(), upperUUIDString(*withPayload.ownerId));
    const QJsonObject second = saved[1].toObject();
    for (const char* absent : {"entityId", "payload", "lastError"}) EXPECT_FALSE(second.contains(absent)) << absent;

    PendingOperationsQueue reloaded(path, clock);
    ASSERT_EQ(reloaded.pendingCount(), 2);
    EXPECT_EQ(reloaded.pendingOperations()[1].payload, withPayload.payload);
    EXPECT_EQ(reloaded.pendingOperations()[1].createdAt, withPayload.createdAt);
}

TEST_F(PendingOperationsQueueTest, ADamagedElementCostsOnlyItselfAndTheFileIsKeptAside) {
    const QString good = QStringLiteral(
        R"({"id":"%1","type":"uploadAssets","createdAt":5,"retryCount":1,"entityId":null,"lastError":"boom"})")
                             .arg(upperUUIDString(QUuid::createUuid()));
    const QString lower = QStringLiteral(R"({"id":"%1","type":"touchPresentation","createdAt":6,"retryCount":0})")
                              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    struct Case {
        const char* name;
        QString element;
    };
    const Case damaged[] = {
        {"ISO date", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","type":"uploadAssets","createdAt":"2024-01-01T00:00:00Z","retryCount":0})"},
        {"no retryCount", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","type":"uploadAssets","createdAt":5})"},
        {"unknown type", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","type":"renamePresentation","createdAt":5,"retryCount":0})"},
        {"not an object", R"("text")"},
    };
    for (const Case& c : damaged) {
        writeFile(('[' + good + ',' + c.element + ',' + lower + ']').toUtf8());
        LogCapture log;
        PendingOperationsQueue queue(path, clock);
        EXPECT_EQ(queue.pendingCount(), 2) << c.name;
        EXPECT_EQ(queue.pendingOperations()[0].lastError, QStringLiteral("boom"));
        EXPECT_FALSE(queue.pendingOperations()[0].entityId);
        EXPECT_EQ(log.messages(QStringLiteral("PendingOps")).filter("Skipped unreadable pending operation 1").size(), 1) << c.name;
        EXPECT_TRUE(QFileInfo::exists(path + ".unreadable"));
    }
    writeFile("{not json");
    LogCapture log;
    PendingOperationsQueue queue(path, clock);
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(log.messages(QStringLiteral("PendingOps")).filter("Failed to load pending operations").size(), 1);
    QFile aside(path + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{not json"));
}

TEST_F(PendingOperationsQueueTest, FailCompleteAndRemoveWorkById) {
    PendingOperationsQueue queue(path, clock);
    const auto op = operation(PendingOperationType::uploadSource, 1);
    const auto other = operation(PendingOperationType::uploadAssets, 2);
    queue.enqueue(op);
    queue.enqueue(other);
    queue.enqueue(op);  // duplicates stay
    queue.fail(op, QStringLiteral("first"));
    queue.fail(op, QStringLiteral("second"));
    EXPECT_EQ(queue.pendingOperations()[0].retryCount, 2);
    EXPECT_EQ(queue.pendingOperations()[0].lastError, QStringLiteral("second"));
    EXPECT_EQ(queue.pendingOperations()[2].retryCount, 0);
    queue.fail(operation(PendingOperationType::uploadSource, 3), QStringLiteral("unknown"));
    EXPECT_EQ(queue.pendingCount(), 3);

    EXPECT_TRUE(queue.hasOperationsFor(*other.entityId));
    queue.complete(op);
    EXPECT_EQ(queue.pendingCount(), 1);
    queue.remove(other);
    EXPECT_EQ(queue.pendingCount(), 0);
    clock.advance(100ms);
    EXPECT_EQ(fileArray().size(), 0);
}

TEST(PendingOperation, SourceUploadPayloadHoldsTheFilePath) {
    const QUuid id = QUuid::createUuid();
    const auto op = PendingOperation::makeSourceUpload(id, QUrl::fromLocalFile("/tmp/Deck one.pdf"), std::nullopt);
    EXPECT_EQ(op.type, PendingOperationType::uploadSource);
    EXPECT_EQ(op.entityId, id);
    EXPECT_EQ(QJsonDocument::fromJson(*op.payload).object(), (QJsonObject{{"url", "/tmp/Deck one.pdf"}}));
}

}  // namespace
}  // namespace tamvelo
