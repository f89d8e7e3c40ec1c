#include "Platform/SerialChain.h"

#include <algorithm>

namespace tamvelo {

SerialChain::~SerialChain() { cancelAll(); }

TaskHandle SerialChain::enqueue(TaskBody job) {
    TaskHandle previous = m_last;
    m_last = startTask([previous, job = std::move(job)](CancellationToken token) -> QCoro::Task<> {
        co_await previous.finished();
        token.throwIfCancelled();
        co_await job(token);
    });
    std::erase_if(m_open, [](const TaskHandle& handle) { return handle.isFinished(); });
    m_open.push_back(m_last);
    return m_last;
}

void SerialChain::cancelAll() {
    for (const TaskHandle& handle : m_open) handle.cancel();
    m_open.clear();
}

}  // namespace tamvelo
