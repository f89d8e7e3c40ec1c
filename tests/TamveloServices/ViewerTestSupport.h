#pragma once
// Shared pieces of the viewer tests: a recording window host, a notes store in a scratch
// folder, generated PDF decks, hand-built ZIP archives and a way to finish a task.
#include "TamveloServices/NotesStorage.h"
#include "TamveloServices/ViewerWindowHost.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <vector>

namespace tamvelo::test {

class RecordingWindowHost final : public ViewerWindowHost {
public:
    struct Opened {
        ViewerWindowId id;
        bool isPresenter;
        ViewerScreen screen;
        QRect frame;
        QString title;
        std::optional<QUrl> content;
    };

    std::vector<ViewerScreen> screenList;
    std::optional<ViewerScreen> main;
    std::vector<Opened> opened;
    std::vector<ViewerWindowId> closed;
    std::vector<ViewerWindowId> fullScreen;

    std::vector<ViewerScreen> screens() const override { return screenList; }
    std::optional<ViewerScreen> mainScreen() const override { return main; }
    ViewerWindowId openPresentationWindow(PresentViewerService&, const ViewerScreen& screen) override {
        opened.push_back({++m_nextId, false, screen, screen.frame, {}, {}});
        return m_nextId;
    }
    void enterFullScreen(ViewerWindowId window) override { fullScreen.push_back(window); }
    ViewerWindowId openPresenterWindow(PresentViewerService&, const ViewerScreen& screen, const QRect& frame,
                                       const QString& title, const std::optional<QUrl>& content) override {
        opened.push_back({++m_nextId, true, screen, frame, title, content});
        return m_nextId;
    }
    void closeWindow(ViewerWindowId window) override { closed.push_back(window); }

    const Opened* window(ViewerWindowId id) const {
        for (const auto& w : opened)
            if (w.id == id) return &w;
        return nullptr;
    }

private:
    ViewerWindowId m_nextId = 0;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A deck of `pages` pages of `pointSize`; page n is filled with colorOf(n).
inline QColor colorOf(int page) { return QColor::fromHsv((page * 47) % 360, 200, 200); }

inline void writePdf(const QString& path, int pages, QSizeF pointSize = QSizeF(720, 405)) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pointSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.fillRect(QRectF(QPointF(0, 0), pointSize), colorOf(page));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(20, 20, 300, 60), QStringLiteral("Slide %1").arg(page));
    }
}

// Runs the event loop until `task` has finished; the work it waits on is real (a render
// thread, a worker), so there is no virtual time to move instead.
template <typename T>
T finish(QCoro::Task<T> task) {
    bool done = false;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
        done = true;
    };
    auto running = runner();
    QDeadlineTimer deadline(30'000);
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done) << "task did not finish";
    return result ? std::move(*result) : T{};
}

inline void finish(QCoro::Task<> task) {
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto running = runner();
    QDeadlineTimer deadline(30'000);
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done) << "task did not finish";
}

}  // namespace tamvelo::test
