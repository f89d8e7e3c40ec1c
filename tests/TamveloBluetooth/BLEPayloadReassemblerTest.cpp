#include <gtest/gtest.h>

#include "TamveloBluetooth/BLEPayloadReassembler.h"

using namespace tamvelo;
using Outcome = BLEPayloadReassembler::Result::Outcome;

namespace {
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

QByteArray payloadOf(qsizetype n, char seed) {
    QByteArray p(n, '\0');
    for (qsizetype i = 0; i < n; ++i) p[i] = char(seed + i);
    return p;
}

QList<QByteArray> framesOf(const QByteArray& payload, std::uint32_t id, qsizetype limit = 20) {
    return *BLEPayloadTransport::frames(payload, limit, id);
}

QByteArray frame(std::uint32_t id, int index, int count, int total, const QByteArray& chunk) {
    QByteArray h("TVK\x01", 4);
    h.append(char(id >> 24)).append(char(id >> 16)).append(char(id >> 8)).append(char(id));
    for (int v : {index, count, total}) h.append(char(v >> 8)).append(char(v));
    return h + chunk;
}
}  // namespace

TEST(BLEPayloadReassembler, UnframedValues) {
    BLEPayloadReassembler r;
    EXPECT_EQ(r.accept(QByteArray("x"), t0).outcome, Outcome::complete);
    EXPECT_EQ(r.accept(QByteArray(32768, 'a'), t0).message.size(), 32768);
    EXPECT_EQ(r.accept(QByteArray(), t0).outcome, Outcome::rejected);
    EXPECT_EQ(r.accept(QByteArray(32769, 'a'), t0).outcome, Outcome::rejected);
    const QByteArray json(R"({"authRequest":{"_0":{}}})");
    EXPECT_EQ(r.accept(json, t0).message, json);
    // Another version byte is not a frame: the value is a whole message.
    const QByteArray v2 = QByteArray("TVK\x02", 4) + "abc";
    EXPECT_EQ(r.accept(v2, t0).message, v2);
    // Magic but unparseable is refused, not delivered.
    EXPECT_EQ(r.accept(QByteArray("TVK\x01", 4) + QByteArray(10, '\0'), t0).outcome, Outcome::rejected);
}

TEST(BLEPayloadReassembler, OutOfOrderAndInterleaved) {
    BLEPayloadReassembler r;
    const QByteArray a = payloadOf(15, 'a'), b = payloadOf(12, 'A');
    const auto fa = framesOf(a, 1), fb = framesOf(b, 2);  // 6-byte chunks: 3 frames each
    ASSERT_EQ(fa.size(), 3);
    EXPECT_EQ(r.accept(fa[2], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(fb[1], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(fa[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(fb[0], t0).outcome, Outcome::complete);
    const auto done = r.accept(fa[1], t0);
    EXPECT_EQ(done.outcome, Outcome::complete);
    EXPECT_EQ(done.message, a);
    EXPECT_TRUE(r.pendingMessages.isEmpty());
}

TEST(BLEPayloadReassembler, DuplicatesAndContradictions) {
    BLEPayloadReassembler r;
    const auto f = framesOf(payloadOf(15, 'a'), 7);
    EXPECT_EQ(r.accept(f[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(f[0], t0.addSecs(5)).outcome, Outcome::incomplete);
    EXPECT_EQ(r.pendingMessages.value(7).lastUpdated, t0);  // a duplicate does not refresh
    QByteArray changed = f[0];
    changed[changed.size() - 1] = 'Z';
    EXPECT_EQ(r.accept(changed, t0).outcome, Outcome::rejected);
    EXPECT_FALSE(r.pendingMessages.contains(7));

    EXPECT_EQ(r.accept(f[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(frame(7, 1, 3, 16, "bbbbbb"), t0).outcome, Outcome::rejected);  // other total
    EXPECT_FALSE(r.pendingMessages.contains(7));
    // A first fragment longer than its total.
    EXPECT_EQ(r.accept(frame(9, 2, 3, 5, "toolong"), t0).outcome, Outcome::rejected);
    EXPECT_TRUE(r.pendingMessages.isEmpty());
}

TEST(BLEPayloadReassembler, ShortLastChunkIsRefusedWhenTheMessageCloses) {
    BLEPayloadReassembler r;
    EXPECT_EQ(r.accept(frame(3, 0, 2, 12, "aaaaaa"), t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(frame(3, 1, 2, 12, "bb"), t0).outcome, Outcome::rejected);
    EXPECT_TRUE(r.pendingMessages.isEmpty());
    // Chunks adding up to more than the total are refused as they arrive.
    EXPECT_EQ(r.accept(frame(4, 1, 2, 8, "bbbbbb"), t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(frame(4, 0, 2, 8, "aaaaaa"), t0).outcome, Outcome::rejected);
}

TEST(BLEPayloadReassembler, EvictsTheOldestOfFour) {
    BLEPayloadReassembler r;
    QList<QList<QByteArray>> messages;
    for (std::uint32_t id = 1; id <= 5; ++id) {
        messages.append(framesOf(payloadOf(12, char('a' + id)), id));
        EXPECT_EQ(r.accept(messages.last()[0], t0.addMSecs(id)).outcome, Outcome::incomplete);
    }
    EXPECT_FALSE(r.pendingMessages.contains(1));
    EXPECT_EQ(r.pendingMessages.size(), 4);
    EXPECT_EQ(r.accept(messages[4][1], t0.addMSecs(10)).outcome, Outcome::complete);
    // The first message's later frame starts a new entry.
    EXPECT_EQ(r.accept(messages[0][1], t0.addMSecs(11)).outcome, Outcome::incomplete);
    EXPECT_TRUE(r.pendingMessages.contains(1));
    EXPECT_EQ(r.pendingMessages.size(), 4);
    // A single-frame message still evicts the oldest pending one.
    EXPECT_EQ(r.accept(frame(99, 0, 1, 3, "xyz"), t0.addMSecs(12)).outcome, Outcome::complete);
    EXPECT_EQ(r.pendingMessages.size(), 3);
    EXPECT_FALSE(r.pendingMessages.contains(2));
}

TEST(BLEPayloadReassembler, ExpiresTenSecondsAfterTheLastNewFragment) {
    BLEPayloadReassembler r;
    const auto f = framesOf(payloadOf(12, 'a'), 5);
    EXPECT_EQ(r.accept(f[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(f[1], t0.addMSecs(9999)).outcome, Outcome::complete);

    EXPECT_EQ(r.accept(f[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(f[1], t0.addSecs(10)).outcome, Outcome::incomplete);  // old entry swept first
    EXPECT_EQ(r.pendingMessages.value(5).lastUpdated, t0.addSecs(10));

    BLEPayloadReassembler back;
    EXPECT_EQ(back.accept(f[0], t0).outcome, Outcome::incomplete);
    EXPECT_EQ(back.accept(f[1], t0.addSecs(-1)).outcome, Outcome::incomplete);  // clock went back
}

TEST(BLEPayloadReassembler, FragmentsStampedWithAnInvalidDateDoNotLinger) {
    BLEPayloadReassembler r;
    const auto f = framesOf(payloadOf(12, 'a'), 6);
    EXPECT_EQ(r.accept(f[0], QDateTime()).outcome, Outcome::incomplete);
    EXPECT_EQ(r.accept(f[1], t0).outcome, Outcome::incomplete);  // the unreadable entry was swept
    EXPECT_EQ(r.pendingMessages.value(6).fragments.size(), 1);
}
