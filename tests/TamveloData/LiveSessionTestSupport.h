#pragma once
// A presenter with a running, coded live session on the stand-in, and viewers that join it
// by its code, for the live-session tests.
#include "TamveloData/LiveSessionRepository.h"

#include "LibraryTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace tamvelo::test {

// Runs the event loop until `done` holds; false after `timeoutMs`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct LiveSessionSetup {
    explicit LiveSessionSetup(bool questionsAllowed = true, bool handRaisingEnabled = true) {
        deck = makeDeck(*presenter.client, presenter.id(), QStringLiteral("Live deck"));
        LiveSessionDTO::Insert insert{deck.id, presenter.id(), QStringLiteral("Live deck"), 12, handRaisingEnabled,
                                      questionsAllowed};
        auto [row, sessionCode] = awaitTask(LiveSessionRepository(*presenter.client).createSessionWithCode(insert));
        session = row;
        code = sessionCode;
    }
    // A new user who has joined the session by its code.
    TestUser joinedViewer(const QString& name = QStringLiteral("Viewer")) const {
        TestUser viewer = makeSignedInUser(name);
        awaitTask(LiveSessionRepository(*viewer.client).joinSession(code, QStringLiteral("macos")));
        return viewer;
    }

    TestUser presenter = makeSignedInUser(QStringLiteral("Presenter"));
    PresentationDTO deck;
    LiveSessionDTO session;
    QString code;
};

}  // namespace tamvelo::test
