#include "TamveloMac/remote/MacMainRemoteControl.h"

#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

namespace tamvelo {

using Kind = RemoteControlCoordinator::Status::Kind;

MacMainRemoteControl::MacMainRemoteControl(BackendClient& client, PresentationControlService& presentation, QObject* parent)
    : QObject(parent), m_client(client), m_presentation(presentation) {}

MacMainRemoteControl::~MacMainRemoteControl() = default;

PresenterContentCoordinator& MacMainRemoteControl::presenterContent() {
    if (!m_presenterContent) {
        m_presenterContent = std::make_unique<PresenterContentCoordinator>(m_presentation, m_client);
        connect(m_presenterContent.get(), &PresenterContentCoordinator::changed, this, &MacMainRemoteControl::changed,
                Qt::QueuedConnection);
    }
    return *m_presenterContent;
}

RemoteControlCoordinator& MacMainRemoteControl::coordinator() {
    if (!m_coordinator) {
        PresenterContentCoordinator& content = presenterContent();
        m_coordinator = std::make_unique<RemoteControlCoordinator>(m_client, m_presentation, &content);
        connect(m_coordinator.get(), &RemoteControlCoordinator::changed, this, &MacMainRemoteControl::changed,
                Qt::QueuedConnection);
    }
    return *m_coordinator;
}

QCoro::Task<> MacMainRemoteControl::startSession(std::optional<QUuid> liveSessionId) {
    // The window passes only the presenter's live audience session; the coordinator takes the
    // presentation from what is running.
    return coordinator().startSession(std::nullopt, std::nullopt, liveSessionId);
}

QCoro::Task<> MacMainRemoteControl::revokeSession() { return coordinator().revokeSession(); }

bool MacMainRemoteControl::isActiveOrPaired() const {
    if (!m_coordinator) return false;
    const Kind kind = m_coordinator->status().kind;
    return kind == Kind::active || kind == Kind::paired;
}

bool MacMainRemoteControl::isPaired() const { return m_coordinator && m_coordinator->status().kind == Kind::paired; }

qint64 MacMainRemoteControl::controlGrantCount() const {
    return m_coordinator ? qint64(m_coordinator->controlGrants().size()) : 0;
}

}  // namespace tamvelo
