#pragma once
// The main window's two remote-control coordinators, made on first use and kept for the
// window's life: the presenter content first, then the remote-control coordinator over it. The
// remote command handler reaches them through this: the presenter's live picture and slide
// texts, and the backend control session that a Bluetooth controller starts or ends. GUI thread.
#include "TamveloMac/remote/LiveControlSessionHost.h"

#include <QObject>
#include <memory>

namespace tamvelo {

class BackendClient;
class PresentationControlService;
class PresenterContentCoordinator;
class RemoteControlCoordinator;

class MacMainRemoteControl : public QObject, public LiveControlSessionHost {
    Q_OBJECT
public:
    MacMainRemoteControl(BackendClient& client, PresentationControlService& presentation, QObject* parent = nullptr);
    ~MacMainRemoteControl() override;

    PresenterContentCoordinator& presenterContent();
    RemoteControlCoordinator& coordinator();
    // Without making one.
    RemoteControlCoordinator* existingCoordinator() const { return m_coordinator.get(); }

    QCoro::Task<> startSession(std::optional<QUuid> liveSessionId) override;
    QCoro::Task<> revokeSession() override;
    bool isActiveOrPaired() const override;
    bool isPaired() const override;
    qint64 controlGrantCount() const override;

signals:
    // Either coordinator changed (one forwarding per coordinator, set up when it is made).
    void changed();

private:
    BackendClient& m_client;
    PresentationControlService& m_presentation;
    // Declared first so that it goes last: the remote-control coordinator uses it.
    std::unique_ptr<PresenterContentCoordinator> m_presenterContent;
    std::unique_ptr<RemoteControlCoordinator> m_coordinator;
};

}  // namespace tamvelo
