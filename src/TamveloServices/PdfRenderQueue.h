#pragma once
// The viewer's serial render queue: one worker thread with its own PDF document, since a
// document object must never be shared between threads. Jobs run in the order they were
// queued; results come back on the main thread.
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPdfDocument;
class QThread;

namespace tamvelo {

class PdfRenderQueue final : public QObject {
    Q_OBJECT
public:
    // No page is ever rendered with more pixels than this, whatever size is asked for.
    static constexpr double kMaxPixels = 40'000'000.0;
    // Full-resolution renders draw the page at twice its size in points.
    static constexpr double kFullResolutionScale = 2.0;

    explicit PdfRenderQueue(QObject* parent = nullptr);
    ~PdfRenderQueue() override;

    // Jobs queued after this call render from the PDF at `path` (none when empty).
    void setDocument(const QString& path);

    struct Result {
        std::optional<QImage> image;  // none when the page cannot be drawn
        bool stopped = false;         // the queue went before the job ran: no image either
    };
    using Completion = std::function<void(Result)>;
    // Renders one page off the main thread and calls `completion` once on the main thread:
    // with the page, or with `stopped` from the queue's destructor when the queue goes first,
    // so that nobody waits for a result that will never come.
    void submit(int pageIndex, std::optional<QSizeF> size, Completion completion);
    // Renders one page after every job queued before it, blocking the caller.
    std::optional<QImage> renderBlocking(int pageIndex, std::optional<QSizeF> size);

    // The page on white, fitted into `size` with its aspect ratio kept, or at the full
    // resolution scale without a size; none for a missing page or an empty media box.
    static std::optional<QImage> renderPage(QPdfDocument& document, int pageIndex, std::optional<QSizeF> size);
    // Puts an image on white paper, in place; it ends as ARGB32 with every pixel opaque.
    static void paintOnWhite(QImage& image);
    // The pixel size a render would have; none when it would have no pixels.
    static std::optional<QSize> pixelSize(QSizeF mediaBox, std::optional<QSizeF> size);

private:
    void deliver(quint64 job, std::optional<QImage> image);

    class Worker;
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;  // lives on m_thread
    quint64 m_nextJob = 0;
    std::map<quint64, Completion> m_pending;  // main thread
};

}  // namespace tamvelo
