#pragma once
// A path source driven by hand, for tests: deliver() hands a path to the handler at once.
#include "Platform/NetworkPathSource.h"

namespace tamvelo {

class ManualNetworkPathSource final : public NetworkPathSource {
public:
    void start(Handler handler) override;
    void cancel() override;

    // Delivers `path` as the platform would; ignored before start() and after cancel().
    void deliver(const NetworkPath& path);
    bool isStarted() const { return m_started; }
    bool isCancelled() const { return m_cancelled; }

private:
    Handler m_handler;
    bool m_started = false;
    bool m_cancelled = false;
};

}  // namespace tamvelo
