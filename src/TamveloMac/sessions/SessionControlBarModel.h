#pragma once
#include "Platform/Lifetime.h"
// The presenter's live-session bar: the viewer count, the joining and hand-raising switches
// (each change one backend request, a second flip while it runs is dropped, the switch moves
// only when the session row's update comes back), the number of hands up, and the message of
// the last failed change. GUI thread.
#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace tamvelo {

class HandRaisingService;
class LiveSessionRepository;
class ViewerSessionService;

class SessionControlBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString viewerCountText READ viewerCountText NOTIFY changed)
    Q_PROPERTY(bool joiningAllowed READ joiningAllowed NOTIFY changed)
    Q_PROPERTY(bool handRaisingEnabled READ handRaisingEnabled NOTIFY changed)
    Q_PROPERTY(bool handRaisingOpen READ handRaisingOpen NOTIFY changed)
    Q_PROPERTY(int raisedCount READ raisedCount NOTIFY changed)
    Q_PROPERTY(QString toggleError READ toggleErrorText NOTIFY changed)
public:
    struct Services {
        ViewerSessionService& viewer;
        HandRaisingService& hands;
        LiveSessionRepository& repository;
        std::function<std::optional<QUuid>()> sessionId;  // the presenter's open live session
    };

    explicit SessionControlBarModel(Services services, QObject* parent = nullptr);

    bool hasSession() const { return m_services.sessionId().has_value(); }
    QString viewerCountText() const;
    bool joiningAllowed() const;
    bool handRaisingEnabled() const;
    bool handRaisingOpen() const;
    int raisedCount() const;
    const std::optional<QString>& toggleError() const { return m_toggleError; }
    QString toggleErrorText() const { return m_toggleError.value_or(QString()); }
    bool isTogglingJoining() const { return m_isTogglingJoining; }
    bool isTogglingHands() const { return m_isTogglingHands; }

    Q_INVOKABLE void updateJoining(bool allowed);
    Q_INVOKABLE void updateHandRaising(bool open);
    // The alert was closed.
    Q_INVOKABLE void clearError();

public slots:
    void refresh() { emit changed(); }

signals:
    void changed();

private:
    void toggle(bool& busy, QCoro::Task<> (LiveSessionRepository::*operation)(QUuid, bool), bool value);

    Services m_services;
    bool m_isTogglingJoining = false;
    bool m_isTogglingHands = false;
    std::optional<QString> m_toggleError;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
