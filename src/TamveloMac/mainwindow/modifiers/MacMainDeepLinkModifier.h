#pragma once
#include "Platform/Lifetime.h"
// Turns two outcomes of the deep-link router into main-window actions: after a join through
// a share link it reloads the library and the sharing data and then shows the "shared with
// me" section; when a live-session link asks to be confirmed it hands the link's code to the
// join-session sheet and opens it. GUI thread.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamvelo {

class MacMainDeepLinkModifier : public QObject {
    Q_OBJECT
public:
    // What the window reads and resets of the deep-link router.
    struct Router {
        std::function<void()> clearDidCompleteJoin;
        // Clears the pending action, results and confirmation flags (not `didCompleteJoin`).
        std::function<void()> reset;
        // The code of a pending "join session" action; none for any other action or none.
        std::function<std::optional<QString>()> pendingSessionCode;
    };
    // The window's reloads after a share-link join.
    struct Reloads {
        std::function<QCoro::Task<>()> library;
        std::function<QCoro::Task<>()> sharing;
    };

    MacMainDeepLinkModifier(Router router, Reloads reloads, QObject* parent = nullptr);
    // The application's router, once it is there.
    void setRouter(Router router) { m_router = std::move(router); }

    // The router's `didCompleteJoin` changed.
    void didCompleteJoinChanged(bool value);
    // The router's `showSessionJoinConfirmation` changed.
    void showSessionJoinConfirmationChanged(bool value);

signals:
    // Shows a section of the window ("sharedWithMe").
    void sectionRequested(const QString& section);
    // Opens the join-session sheet starting with `code`.
    void joinSessionRequested(const QString& code);

private:
    Router m_router;
    Reloads m_reloads;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
