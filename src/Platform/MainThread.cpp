#include "Platform/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

namespace tamvelo {

void postToMainThread(std::function<void()> work) {
    // Without an application (the process is ending) nothing would ever run the work.
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void runPostedWorkLeft() {
    if (!QCoreApplication::instance()) return;
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents();
        // Outside every event loop, deletions run only when asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void detail::resumeLater(std::coroutine_handle<> coroutine) {
    postToMainThread([coroutine] { coroutine.resume(); });
}

}  // namespace tamvelo
