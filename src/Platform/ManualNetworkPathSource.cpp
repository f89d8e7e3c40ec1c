#include "Platform/ManualNetworkPathSource.h"

namespace tamvelo {

void ManualNetworkPathSource::start(Handler handler) {
    if (m_started || m_cancelled) return;
    m_started = true;
    m_handler = std::move(handler);
}

void ManualNetworkPathSource::cancel() {
    m_cancelled = true;
    m_handler = nullptr;
}

void ManualNetworkPathSource::deliver(const NetworkPath& path) {
    if (m_handler) m_handler(path);
}

}  // namespace tamvelo
