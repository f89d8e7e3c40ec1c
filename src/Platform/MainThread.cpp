#include "Platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tamvelo {

void postToMainThread(std::function<void()> work) {
    // Without an application (the process is ending) nothing would ever run the work.
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void detail::resumeLater(std::coroutine_handle<> coroutine) {
    postToMainThread([coroutine] { coroutine.resume(); });
}

}  // namespace tamvelo
