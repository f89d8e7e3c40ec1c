#pragma once
// A fixed set of worker threads taking jobs in order. Each thread makes its own handler (with
// its own database connections) on first use and keeps it; when the handler cannot be made
// (the database is down), the job gets none and the next job tries again.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tamvelo::backend {

class HttpHandler;

class HttpWorkerPool {
public:
    using Job = std::function<void(HttpHandler* handler)>;

    HttpWorkerPool(int threads, std::function<std::unique_ptr<HttpHandler>()> makeHandler);
    ~HttpWorkerPool();
    HttpWorkerPool(const HttpWorkerPool&) = delete;
    HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

    void post(Job job);

private:
    void run();

    std::function<std::unique_ptr<HttpHandler>()> m_makeHandler;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tamvelo::backend
