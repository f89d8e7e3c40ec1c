#pragma once
// The remote-control host's test bench: presentation control over the real built-in viewer
// (PDF decks rendered by QtPdf, windows recorded, time on a manual clock) and a recorder of the
// notifications the host sends.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/ManualClock.h"
#include "TamveloMac/remote/RemoteControlNotificationSink.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/ViewerTestSupport.h"
#include "support/RunUntil.h"
#include "support/TestPdf.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <map>
#include <memory>

namespace tamvelo::test {

// Every notification handed to the channel, with the manual clock's reading at that moment.
class RecordingNotificationSink final : public RemoteControlNotificationSink {
public:
    struct Sent {
        QString method;
        AnyCodableObject params;
        Clock::Duration at;
    };
    explicit RecordingNotificationSink(Clock& clock) : m_clock(clock) {}
    QCoro::Task<> sendNotification(QString method, AnyCodableObject params) override {
        sent.push_back({std::move(method), std::move(params), m_clock.monotonicNow()});
        co_return;
    }
    QStringList methods() const {
        QStringList list;
        for (const Sent& s : sent) list << s.method;
        return list;
    }
    const Sent* last(const QString& method) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
    std::vector<Sent> sent;

private:
    Clock& m_clock;
};

class ControlBench {
public:
    ControlBench() {
        host.screenList = {ViewerScreen{QStringLiteral("Main"), QRect(0, 0, 1920, 1080)}};
        host.main = host.screenList.front();
        auto service = std::make_unique<PresentViewerService>(nullptr, &host, &clock);
        viewer = service.get();
        PresentationControlService::Environment env{keys, workspace, clock, {}, nullptr, {}, {}};
        env.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
        pcs = std::make_unique<PresentationControlService>(env, std::make_unique<PresentViewerAdapter>(std::move(service)));
    }

    // A generated PDF deck of `slides` pages in the built-in viewer; returns its id.
    QUuid loadDeck(int slides, const std::map<qint64, QString>& notes = {}, QUuid id = QUuid::createUuid()) {
        const QString path = dir.filePath(QStringLiteral("Deck%1.pdf").arg(slides));
        if (!QFile::exists(path)) { EXPECT_TRUE(writeSlideDeckPdf(path, slides)); }
        TamveloPresentation deck{id, QStringLiteral("Deck"), SourceFormat::pdf,
                                 QUrl::fromLocalFile(path), {}, {}, QDateTime::currentDateTimeUtc()};
        for (int i = 1; i <= slides; ++i) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
        for (const auto& [slide, text] : notes) deck.setNotes(text, slide);
        // The thumbnails are made in the background and announce themselves as a change of the
        // deck: wait for them here, so that they never land between a test's steps.
        bool thumbnailsDone = false;
        const auto done = QObject::connect(viewer, &PresentViewerService::thumbnailGenerationFinished,
                                           [&thumbnailsDone] { thumbnailsDone = true; });
        pcs->loadFromLibrary(deck);
        EXPECT_TRUE(runUntil([&thumbnailsDone] { return thumbnailsDone; })) << "the deck's thumbnails were not made";
        QObject::disconnect(done);
        return deck.id;
    }

    // Runs the wake-ups that tasks posted to the event loop.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Moves time in steps of at most 10 ms, running posted wake-ups after each, as the event
    // loop would between timer events.
    void advance(std::chrono::milliseconds total) {
        for (auto left = total; left > std::chrono::milliseconds(0);) {
            const auto step = std::min(left, std::chrono::milliseconds(10));
            clock.advance(step);
            settle();
            left -= step;
        }
    }

    QTemporaryDir dir;
    ManualClock clock;
    RecordingWindowHost host;
    FakeKeyEventPoster keys;
    FakeWorkspace workspace;
    PresentViewerService* viewer = nullptr;
    std::unique_ptr<PresentationControlService> pcs;
};

}  // namespace tamvelo::test
