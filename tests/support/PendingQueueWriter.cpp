// Test helper: enqueues operations into a pending-operations file without end, writing the
// queue out after each one and printing "ack <id>" once that write has returned. The
// crash test kills it with SIGKILL at an arbitrary moment and checks every acknowledged
// operation is still in the file.
#include "Platform/SystemClock.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    tamvelo::SystemClock clock;
    tamvelo::PendingOperationsQueue queue(QString::fromLocal8Bit(argv[1]), clock);
    const QByteArray payload(4096, 'p');  // large enough that a write takes a while
    for (;;) {
        auto operation = tamvelo::PendingOperation::make(tamvelo::PendingOperationType::uploadAssets,
                                                         QUuid::createUuid(), payload, QUuid::createUuid());
        queue.enqueue(operation);
        queue.flush();
        std::printf("ack %s\n", qPrintable(tamvelo::upperUUIDString(operation.id)));
        std::fflush(stdout);
    }
}
