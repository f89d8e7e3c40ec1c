#pragma once
// Jobs that run one after another on the main thread: each starts when the one queued
// before it has ended, whether it succeeded, failed or was cancelled. A job's failure stays
// with its own handle and never stops the chain. Destroying the chain cancels every job that
// has not ended, so jobs that hold references into the chain's owner end with it.
#include "Platform/TaskHandle.h"

#include <vector>

namespace tamvelo {

class SerialChain {
public:
    SerialChain() = default;
    ~SerialChain();
    SerialChain(const SerialChain&) = delete;
    SerialChain& operator=(const SerialChain&) = delete;

    // Queues `job`; the handle controls this job alone.
    TaskHandle enqueue(TaskBody job);
    // Cancels every job that has not ended yet; the chain stays usable.
    void cancelAll();

private:
    TaskHandle m_last;
    std::vector<TaskHandle> m_open;
};

}  // namespace tamvelo
