// A writer killed with SIGKILL in the middle of writing the queue file loses nothing it had
// acknowledged, and leaves a file that still loads.
#include "Platform/ManualClock.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(PendingOperationsCrash, KilledMidWriteKeepsEveryAcknowledgedOperation) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/pending_operations.json");
    QSet<QString> acknowledged;
    for (int round = 0; round < 4; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(TAMVELO_QUEUE_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted());
        const int target = 5 + int(QRandomGenerator::global()->bounded(40));
        int seen = 0;
        QByteArray pending;
        while (seen < target && writer.waitForReadyRead(10000)) {
            pending += writer.readAllStandardOutput();
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith("ack ")) {
                    acknowledged.insert(QString::fromLatin1(line.mid(4)));
                    ++seen;
                }
            }
        }
        writer.kill();  // SIGKILL, wherever the writer is
        writer.waitForFinished();
        ASSERT_GE(seen, target);
        // Lines that reached the pipe before the kill were acknowledged too.
        for (const QByteArray& line : (pending + writer.readAllStandardOutput()).split('\n'))
            if (line.startsWith("ack ")) acknowledged.insert(QString::fromLatin1(line.mid(4)));

        ManualClock clock;
        PendingOperationsQueue reloaded(path, clock);
        QSet<QString> stored;
        for (const PendingOperation& op : reloaded.pendingOperations()) stored.insert(upperUUIDString(op.id));
        for (const QString& id : acknowledged) EXPECT_TRUE(stored.contains(id)) << "round " << round << " lost " << qPrintable(id);
    }
}

}  // namespace
}  // namespace tamvelo
