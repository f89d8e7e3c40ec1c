#include "TamveloMac/sessions/MacViewerSessionModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/ViewerSessionService.h"

#include <QPointer>

namespace tamvelo {

MacViewerSessionModel::MacViewerSessionModel(ViewerSessionService& viewer, HandRaisingService& hands,
                                             std::function<void()> onLeave, QObject* parent)
    : QObject(parent), m_viewer(viewer), m_hands(hands), m_onLeave(std::move(onLeave)) {
    connect(&m_viewer, &ViewerSessionService::stateChanged, this, &MacViewerSessionModel::changed);
    connect(&m_hands, &HandRaisingService::stateChanged, this, &MacViewerSessionModel::changed);
}

QString MacViewerSessionModel::handAreaFor(bool sessionEnded, bool handRaisingEnabled, bool handRaisingOpen,
                                          bool myHandRaised) {
    if (sessionEnded || !handRaisingEnabled) return QStringLiteral("none");
    if (!handRaisingOpen) return QStringLiteral("closed");
    return myHandRaised ? QStringLiteral("raised") : QStringLiteral("button");
}

QString MacViewerSessionModel::displayName() const {
    const auto& name = m_viewer.presentationName();
    return name ? *name : L10n::localized(QStringLiteral("session.viewerTitle"));
}

bool MacViewerSessionModel::isJoined() const { return m_viewer.isJoined(); }
qint64 MacViewerSessionModel::currentSlide() const { return m_viewer.currentSlide(); }
qint64 MacViewerSessionModel::totalSlides() const { return m_viewer.totalSlides(); }
bool MacViewerSessionModel::sessionEnded() const { return m_viewer.sessionEnded(); }
qint64 MacViewerSessionModel::myPosition() const { return m_hands.myPosition(); }
bool MacViewerSessionModel::handAcknowledged() const { return m_hands.myHandAcknowledged(); }
QString MacViewerSessionModel::queuePositionText() const {
    return L10n::localized(QStringLiteral("session.queuePosition"), {m_hands.myPosition()});
}
bool MacViewerSessionModel::isRaisingHand() const { return m_hands.isRaisingHand(); }
bool MacViewerSessionModel::isLoweringHand() const { return m_hands.isLoweringHand(); }
bool MacViewerSessionModel::questionsAllowed() const { return m_viewer.questionsAllowed(); }

QString MacViewerSessionModel::handArea() const {
    return handAreaFor(m_viewer.sessionEnded(), m_viewer.handRaisingEnabled(), m_viewer.handRaisingOpen(),
                       m_hands.myHandRaised());
}

void MacViewerSessionModel::setShowRaiseHandSheet(bool value) {
    if (value == m_showRaiseHandSheet) return;
    m_showRaiseHandSheet = value;
    emit changed();
}

void MacViewerSessionModel::setQuestion(const QString& value) {
    if (value == m_question) return;
    m_question = value;
    emit changed();
}

void MacViewerSessionModel::raiseHandPressed() {
    if (m_viewer.questionsAllowed()) {
        setShowRaiseHandSheet(true);
        return;
    }
    raise(std::nullopt, false);
}

void MacViewerSessionModel::raiseFromSheet() {
    // Nothing is trimmed: a question of spaces only is sent as it stands.
    raise(m_question.isEmpty() ? std::nullopt : std::optional<QString>(m_question), true);
}

void MacViewerSessionModel::cancelRaiseSheet() {
    m_question.clear();
    m_showRaiseHandSheet = false;
    emit changed();
}

void MacViewerSessionModel::raise(std::optional<QString> question, bool fromSheet) {
    const std::optional<QUuid> sessionId = m_viewer.sessionId();
    if (!sessionId || m_hands.isRaisingHand()) return;
    QPointer<HandRaisingService> hands(&m_hands);
    startTask([this, hands, id = *sessionId, question, fromSheet](CancellationToken) -> QCoro::Task<> {
        if (!hands) co_return;
        const std::optional<QString> deviceType = QStringLiteral("macos");
        co_await m_lifetime.guard(hands->raiseHand(id, question, deviceType));
        if (!hands || !fromSheet || !hands->errorText().isEmpty()) co_return;
        cancelRaiseSheet();
    });
}

void MacViewerSessionModel::lowerHand() {
    const std::optional<QUuid> sessionId = m_viewer.sessionId();
    if (!sessionId || m_hands.isLoweringHand()) return;
    QPointer<HandRaisingService> hands(&m_hands);
    startTask([hands, id = *sessionId](CancellationToken) -> QCoro::Task<> {
        if (hands) co_await hands->lowerHand(id);
    });
}

void MacViewerSessionModel::leave() {
    if (m_onLeave) m_onLeave();
}

}  // namespace tamvelo
