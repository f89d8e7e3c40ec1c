#include "TamveloMac/remote/MacRemoteCommandHandler.h"

#include "Platform/Clock.h"
#include "Platform/JSONCoding.h"
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloDomain/StateUpdate.h"
#include "TamveloMac/remote/LiveControlSessionHost.h"
#include "TamveloServices/PresentationControlService.h"

#include <QJsonObject>
#include <QJsonValue>

namespace tamvelo {

using namespace std::chrono_literals;
using Command = PresentationCommand;

namespace {
// The case name of a command, for the log (payloads are left out).
QString commandName(const PresentationCommand& command) {
    const QJsonValue value = json::platformJSONEncoder().encodeToValue(command);
    if (value.isString()) return value.toString();
    const QStringList keys = value.toObject().keys();
    return keys.isEmpty() ? QStringLiteral("unknown") : keys.first();
}
}  // namespace

MacRemoteCommandHandler::MacRemoteCommandHandler(PresentationControlService& presentation,
                                                 BluetoothPeripheralService& bluetooth, Clock& clock, QObject* parent)
    : QObject(parent), m_presentation(presentation), m_bluetooth(bluetooth), m_clock(clock) {}

MacRemoteCommandHandler::~MacRemoteCommandHandler() { stopPresentationChangeTask(); }

std::optional<std::chrono::milliseconds> MacRemoteCommandHandler::answerDelay(const PresentationCommand& command) {
    return std::visit(
        [](const auto& c) -> std::optional<std::chrono::milliseconds> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, Command::NextSlide> || std::is_same_v<T, Command::PreviousSlide> ||
                          std::is_same_v<T, Command::JumpToSlide>)
                return 400ms;
            else if constexpr (std::is_same_v<T, Command::StartPresentation> || std::is_same_v<T, Command::ResumePresentation>)
                return 1000ms;
            else if constexpr (std::is_same_v<T, Command::EndPresentation> || std::is_same_v<T, Command::PausePresentation>)
                return 500ms;
            else if constexpr (std::is_same_v<T, Command::BlackScreen> || std::is_same_v<T, Command::WhiteScreen> ||
                               std::is_same_v<T, Command::NormalScreen>)
                return 300ms;
            else return std::nullopt;
        },
        command.value);
}

bool MacRemoteCommandHandler::guestMayPerform(const PresentationCommand& command) {
    return std::holds_alternative<Command::NextSlide>(command.value) ||
           std::holds_alternative<Command::PreviousSlide>(command.value) ||
           std::holds_alternative<Command::JumpToSlide>(command.value) ||
           std::holds_alternative<Command::RequestState>(command.value) ||
           std::holds_alternative<Command::RequestNotes>(command.value);
}

void MacRemoteCommandHandler::handleRemoteCommand(const PresentationCommand& command, const Sender& sender) {
    // A guest was admitted to follow and page through the talk, not to run the presenter's
    // slideshow or hand the presentation to backend controllers.
    if (sender.isGuest && !guestMayPerform(command)) {
        m_logger.error(u"Refusing %{public}s from a guest controller; it needs the owner", commandName(command));
        return;
    }
    if (std::holds_alternative<Command::RequestState>(command.value)) {
        sendCurrentState();
    } else if (const auto* notes = std::get_if<Command::RequestNotes>(&command.value)) {
        sendNotes(notes->slideNumber);
    } else if (std::holds_alternative<Command::StartLiveControlSession>(command.value)) {
        startLiveControlSession();
    } else if (std::holds_alternative<Command::EndLiveControlSession>(command.value)) {
        endLiveControlSession();
    } else {
        perform(command);
        if (const auto delay = answerDelay(command)) answerAfter(*delay);
    }
}

void MacRemoteCommandHandler::perform(const PresentationCommand& command) {
    PresentationControlService& p = m_presentation;
    std::visit(
        [&p](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, Command::NextSlide>) p.nextSlide();
            else if constexpr (std::is_same_v<T, Command::PreviousSlide>) p.previousSlide();
            else if constexpr (std::is_same_v<T, Command::JumpToSlide>) p.goToSlide(c.slide);
            // Pause and resume end and restart the slideshow: remotes expect the slideshow's
            // window to go and come back, which the engines' own pause does not do.
            else if constexpr (std::is_same_v<T, Command::StartPresentation> || std::is_same_v<T, Command::ResumePresentation>)
                p.startPresentation();
            else if constexpr (std::is_same_v<T, Command::EndPresentation> || std::is_same_v<T, Command::PausePresentation>)
                p.endPresentation();
            else if constexpr (std::is_same_v<T, Command::BlackScreen>) p.toggleBlackScreen();
            else if constexpr (std::is_same_v<T, Command::WhiteScreen>) p.toggleWhiteScreen();
            else if constexpr (std::is_same_v<T, Command::NormalScreen>) p.returnToNormalScreen();
        },
        command.value);
}

LivePresentationInfo MacRemoteCommandHandler::currentLivePresentationInfo() const {
    LivePresentationInfo info = m_hooks.contentInfo ? m_hooks.contentInfo() : m_presentation.livePresentationInfo();
    if (LiveControlSessionHost* host = m_hooks.liveControl ? m_hooks.liveControl(false) : nullptr) {
        info.isLiveControlActive = host->isActiveOrPaired();
        info.liveControlControllerCount = host->controlGrantCount();
    }
    return info;
}

void MacRemoteCommandHandler::sendCurrentState() {
    m_bluetooth.sendStateUpdate(StateUpdate{m_clock.now(), currentLivePresentationInfo(), ConnectionQuality::good});
}

void MacRemoteCommandHandler::answerAfter(std::chrono::milliseconds delay) {
    // The state is read when the delay has run out, so that it shows the command's effect.
    startTask([this, lifetime = m_lifetime.token(), clock = &m_clock, delay](CancellationToken) -> QCoro::Task<> {
        try {
            co_await clock->sleep(delay);
        } catch (const CancellationError&) {
            // An interrupted wait still answers: the controller is waiting for the state.
        }
        if (!lifetime.isCancelled()) sendCurrentState();
    });
}

void MacRemoteCommandHandler::sendNotes(qint64 slide) {
    const std::optional<QString> text =
        m_hooks.slideText ? m_hooks.slideText(slide) : std::optional<QString>(m_presentation.notesForSlide(slide));
    m_bluetooth.sendNotes(text.value_or(QString()), slide);
}

void MacRemoteCommandHandler::startLiveControlSession() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        const Hooks& hooks = m_hooks;
        if (LiveControlSessionHost* host = hooks.liveControl ? hooks.liveControl(true) : nullptr) {
            const std::optional<QUuid> liveSession = hooks.presenterSessionId ? hooks.presenterSessionId() : std::nullopt;
            co_await m_lifetime.guard(host->startSession(liveSession));
        } else {
            m_logger.error(u"Remote control over the backend is not available in this window");
        }
        sendCurrentState();
    });
}

void MacRemoteCommandHandler::endLiveControlSession() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        // Only a coordinator that exists can hold a session; none is created to revoke nothing.
        if (LiveControlSessionHost* host = m_hooks.liveControl ? m_hooks.liveControl(false) : nullptr)
            co_await m_lifetime.guard(host->revokeSession());
        sendCurrentState();
    });
}

void MacRemoteCommandHandler::startPresentationChangeTask() {
    stopPresentationChangeTask();
    m_changeTask = startTask([this, lifetime = m_lifetime.token(), clock = &m_clock](CancellationToken token) -> QCoro::Task<> {
        const CancellationToken owned = token.joined(lifetime);
        // Compared as encoded, so that every field counts, the elapsed time included.
        std::optional<QByteArray> last;
        while (!owned.isCancelled()) {
            co_await clock->sleep(stateResendInterval, owned);
            MacRemoteCommandHandler* handler = this;
            const QByteArray info = json::platformJSONEncoder().encode(handler->currentLivePresentationInfo());
            if (info != last && handler->m_bluetooth.isConnected()) handler->sendCurrentState();
            last = info;
        }
    });
}

void MacRemoteCommandHandler::stopPresentationChangeTask() {
    if (m_changeTask) m_changeTask->cancel();
    m_changeTask.reset();
}

}  // namespace tamvelo
