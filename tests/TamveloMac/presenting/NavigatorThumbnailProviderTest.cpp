// The slide strips' thumbnail reader as the engine's image loading thread uses it: a response
// says it is finished on that thread, whether its picture came or the engine cancelled it, and
// the engine deleting it there at once leaves the render on the main thread untouched.
#include "PresentingWidgetsFixture.h"
#include "TamveloMac/presenting/NavigatorThumbnailProvider.h"

#include <QQuickTextureFactory>
#include <QThread>
#include <QtTest/QTest>

#include <atomic>

namespace tamvelo {
namespace {

// A thread of its own with an event loop, standing in for the engine's image loading thread:
// responses are made there, and are deleted there once they say they are finished, as the
// engine does.
class LoadingThread {
public:
    LoadingThread() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~LoadingThread() {
        m_thread.quit();
        m_thread.wait();
    }

    // Asks for `id` on the loading thread; the response notes the thread it finished on and its
    // picture's size, then goes.
    void request(NavigatorThumbnailProvider& provider, const QString& id, bool cancelAtOnce) {
        QMetaObject::invokeMethod(
            &m_context,
            [&, id, cancelAtOnce] {
                QQuickImageResponse* response = provider.requestImageResponse(id, {});
                ++m_alive;
                QObject::connect(response, &QObject::destroyed, [this] { --m_alive; });
                QObject::connect(response, &QQuickImageResponse::finished, response, [this, response] {
                    m_finishedOnLoader = QThread::currentThread() == &m_thread;
                    const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
                    m_size = texture ? texture->textureSize() : QSize();
                    ++m_finished;
                    response->deleteLater();
                }, Qt::DirectConnection);
                if (cancelAtOnce) response->cancel();
            },
            Qt::BlockingQueuedConnection);
    }
    // Lets the loading thread handle what was posted to it, the main thread doing nothing.
    void settle() {
        QMetaObject::invokeMethod(&m_context, [] {}, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(&m_context, [] {}, Qt::BlockingQueuedConnection);
    }

    std::atomic<int> m_finished{0};
    std::atomic<int> m_alive{0};
    std::atomic<bool> m_finishedOnLoader{false};
    QSize m_size;

private:
    QThread m_thread;
    QObject m_context;
};

class NavigatorThumbnailProviderTest : public test::PresentingWidgetsFixture {};

TEST_F(NavigatorThumbnailProviderTest, AResponseFinishesOnTheLoadingThreadAndGoesThere) {
    loadDeck(3);
    NavigatorThumbnailProvider provider(viewer);
    const struct {
        const char* name;
        bool cancelAtOnce;
        bool picture;
    } cases[] = {
        {"its picture comes", false, true},
        {"the engine cancels it before its render runs", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingThread loader;
        loader.request(provider, QStringLiteral("1/2"), c.cancelAtOnce);
        if (c.cancelAtOnce) {
            // The engine going cancels what is still on its way and then waits for nothing on
            // the main thread: the response must finish, and go, without it.
            loader.settle();
            EXPECT_EQ(loader.m_finished, 1);
            EXPECT_EQ(loader.m_alive, 0);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return loader.m_finished == 1 && loader.m_alive == 0; }, 10000));
        EXPECT_TRUE(loader.m_finishedOnLoader);
        EXPECT_EQ(!loader.m_size.isEmpty(), c.picture) << loader.m_size.width() << "x" << loader.m_size.height();
        // The render behind a response that went still runs on the main thread, touching nothing of it.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(loader.m_finished, 1);
    }
}

}  // namespace
}  // namespace tamvelo
