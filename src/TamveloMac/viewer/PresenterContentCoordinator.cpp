#include "TamveloMac/viewer/PresenterContentCoordinator.h"

#include "Platform/Error.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloMac/viewer/PresenterContentDispatchTarget.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/RemoteControlCommandDispatcher.h"

#include <QPointer>

namespace tamvelo {

namespace {

const QString kPresenterContentDisabled = QStringLiteral("presenter_content_disabled");
const QString kDeckNotesUnavailable = QStringLiteral("deck_notes_unavailable");
const QString kSlideUnavailable = QStringLiteral("slide_unavailable");
const QString kPresentationUnavailable = QStringLiteral("presentation_unavailable");
const QString kSpeechLoadFailed = QStringLiteral("speech_load_failed");
const QString kLinkedSpeechUnavailable = QStringLiteral("linked_speech_unavailable");
const QString kSpeechAnchorsUnavailable = QStringLiteral("speech_anchors_unavailable");
const QString kSpeechAnchorUnavailable = QStringLiteral("speech_anchor_unavailable");

}  // namespace

PresenterContentCoordinator::PresenterContentCoordinator(PresentationControlService& pcs, BackendClient& client,
                                                         QObject* parent)
    : PresenterContentCoordinator(pcs, makeLinkedSpeechLoader(std::make_shared<ScriptsRepository>(client)), parent) {}

PresenterContentCoordinator::PresenterContentCoordinator(PresentationControlService& pcs, LinkedSpeechLoader loader,
                                                         QObject* parent)
    : QObject(parent), m_pcs(pcs), m_loadLinkedSpeech(std::move(loader)) {}

PresenterContentCoordinator::~PresenterContentCoordinator() { m_loadTask.cancel(); }

PresenterContentCoordinator::LinkedSpeechLoader PresenterContentCoordinator::makeLinkedSpeechLoader(
    std::shared_ptr<ScriptsRepositoryProtocol> repository) {
    return [repository](QUuid presentationId) -> QCoro::Task<std::optional<LinkedSpeech>> {
        const QList<ScriptDTO> scripts = co_await repository->fetchScriptsForPresentation(presentationId);
        const auto primary = std::find_if(scripts.cbegin(), scripts.cend(),
                                          [](const ScriptDTO& script) { return script.isPrimaryForPresentation; });
        if (primary == scripts.cend()) co_return std::nullopt;
        const ScriptDTO script = *primary;
        const QList<ScriptSectionDTO> sections = co_await repository->fetchSections(script.id);
        LinkedSpeech speech{script.id, script.name, {}};
        qint64 index = 0;
        for (const ScriptSectionDTO& section : sections)
            speech.bullets.push_back(SpeechBullet{index++, section.title, section.content,
                                                  section.estimatedDurationSeconds, section.linkedSlideNumber});
        co_return speech;
    };
}

void PresenterContentCoordinator::raiseRevision() {
    ++m_revision;
    emit changed();
}

void PresenterContentCoordinator::setSelectedSource(PresenterContentSource source) {
    m_selectedSource = source;
    raiseRevision();
}

QString PresenterContentCoordinator::selectedSourceName() const { return json::rawValue(m_selectedSource); }

void PresenterContentCoordinator::setSelectedSourceName(const QString& name) {
    for (const auto source : {PresenterContentSource::deck, PresenterContentSource::speech, PresenterContentSource::none})
        if (json::rawValue(source) == name) return setSelectedSource(source);
}

std::optional<QUuid> PresenterContentCoordinator::currentPresentationId(
    const std::optional<LivePresentationInfo>& liveInfo) const {
    if (m_sessionPresentationId) return m_sessionPresentationId;
    if (liveInfo && liveInfo->presentationId) return liveInfo->presentationId;
    return m_pcs.livePresentationInfo().presentationId;
}

void PresenterContentCoordinator::ensureLinkedSpeechLoaded(const std::optional<QUuid>& presentationId) {
    if (presentationId == m_linkedSpeechPresentationId) return;
    m_linkedSpeechPresentationId = presentationId;
    m_linkedSpeech.reset();
    m_linkedSpeechLoadError.reset();
    m_loadTask.cancel();
    m_loadTask = {};
    if (presentationId) {
        const QUuid id = *presentationId;
        m_loadTask = startTask([this, lifetime = m_lifetime.token(), loader = m_loadLinkedSpeech, id](CancellationToken token) -> QCoro::Task<> {
            std::optional<LinkedSpeech> speech;
            std::optional<QString> failure;
            try {
                speech = co_await loader(id);
            } catch (const CancellationError&) {
                co_return;
            } catch (const std::exception& error) {
                failure = describeError(error);
            }
            // A superseded or abandoned load leaves the state to the newer one.
            if (token.isCancelled() || lifetime.isCancelled() || m_linkedSpeechPresentationId != id) co_return;
            m_linkedSpeech = failure ? std::nullopt : std::move(speech);
            m_linkedSpeechLoadError = failure;
            raiseRevision();
        });
    }
    raiseRevision();
}

void PresenterContentCoordinator::setSessionPresentationId(const std::optional<QUuid>& id) {
    m_sessionPresentationId = id;
    ensureLinkedSpeechLoaded(currentPresentationId(std::nullopt));
    raiseRevision();
}

void PresenterContentCoordinator::reset() {
    m_sessionPresentationId.reset();
    setSelectedSource(PresenterContentSource::deck);
    clearLinkedSpeech();
    raiseRevision();
}

void PresenterContentCoordinator::clearLinkedSpeech() {
    m_loadTask.cancel();
    m_loadTask = {};
    m_linkedSpeechPresentationId.reset();
    m_linkedSpeech.reset();
    m_linkedSpeechLoadError.reset();
    emit changed();
}

std::optional<QString> PresenterContentCoordinator::linkedSpeechUnavailableReason() const {
    if (!currentPresentationId(std::nullopt)) return kPresentationUnavailable;
    if (m_linkedSpeechLoadError) return kSpeechLoadFailed;
    if (!m_linkedSpeech) return kLinkedSpeechUnavailable;
    const auto& bullets = m_linkedSpeech->bullets;
    if (std::none_of(bullets.cbegin(), bullets.cend(), [](const SpeechBullet& b) { return b.linkedSlideNumber.has_value(); }))
        return kSpeechAnchorsUnavailable;
    if (!m_pcs.supportsDeckProtocol()) return kSlideUnavailable;
    return std::nullopt;
}

bool PresenterContentCoordinator::isSpeechSourceAvailable() {
    ensureLinkedSpeechLoaded(currentPresentationId(std::nullopt));
    return !linkedSpeechUnavailableReason();
}

std::optional<qint64> PresenterContentCoordinator::resolvedCurrentSlide() const {
    const qint64 slide = m_pcs.currentSlide();
    if (m_pcs.supportsDeckProtocol() && slide >= 1) return slide;
    return std::nullopt;
}

PresenterContentSnapshot PresenterContentCoordinator::contentSnapshot(std::optional<qint64> slide) {
    const std::optional<qint64> resolved = slide ? slide : resolvedCurrentSlide();
    ensureLinkedSpeechLoaded(currentPresentationId(std::nullopt));
    switch (m_selectedSource) {
    case PresenterContentSource::deck: return deckSnapshot(resolved);
    case PresenterContentSource::speech: return speechSnapshot(resolved);
    case PresenterContentSource::none: break;
    }
    PresenterContentSnapshot snapshot;
    snapshot.source = PresenterContentSource::none;
    snapshot.currentSlide = resolved;
    snapshot.availabilityReason = kPresenterContentDisabled;
    return snapshot;
}

PresenterContentSnapshot PresenterContentCoordinator::deckSnapshot(std::optional<qint64> slide) {
    PresenterContentSnapshot snapshot;
    snapshot.source = PresenterContentSource::deck;
    if (!m_pcs.capabilities().contentNotes) {
        snapshot.currentSlide = slide;
        snapshot.availabilityReason = kDeckNotesUnavailable;
        return snapshot;
    }
    if (!slide || *slide < 1) {
        snapshot.availabilityReason = kSlideUnavailable;
        return snapshot;
    }
    snapshot.currentSlide = slide;
    snapshot.currentText = m_pcs.notesForSlide(*slide);
    const qint64 total = m_pcs.totalSlides();
    if (!(total >= 1 && *slide >= total)) {
        const QString next = m_pcs.notesForSlide(*slide + 1);
        if (!next.isEmpty()) snapshot.nextText = next;
    }
    return snapshot;
}

PresenterContentSnapshot PresenterContentCoordinator::speechSnapshot(std::optional<qint64> slide) const {
    PresenterContentSnapshot snapshot;
    snapshot.source = PresenterContentSource::speech;
    snapshot.currentSlide = slide;
    std::optional<qint64> index;
    std::optional<QString> reason = linkedSpeechUnavailableReason();
    if (!reason && (!slide || *slide < 1)) reason = kSlideUnavailable;
    if (!reason) {
        index = PresenterContentResolver::bulletIndex(*slide, m_linkedSpeech->bullets);
        if (!index) reason = kSpeechAnchorUnavailable;
    }
    if (m_linkedSpeech) {
        snapshot.sourceTitle = m_linkedSpeech->title;
        snapshot.speechBullets = m_linkedSpeech->bullets;
    }
    if (reason) {
        snapshot.availabilityReason = reason;
        return snapshot;
    }
    const auto& bullets = m_linkedSpeech->bullets;
    const SpeechBullet& bullet = bullets[std::size_t(*index)];
    snapshot.currentText = bullet.content;
    if (std::size_t(*index) + 1 < bullets.size()) snapshot.nextText = bullets[std::size_t(*index) + 1].content;
    snapshot.currentBulletIndex = index;
    snapshot.currentBulletDurationSeconds = bullet.durationSeconds;
    return snapshot;
}

TVLCapabilities PresenterContentCoordinator::capabilities() {
    TVLCapabilities capabilities = m_pcs.capabilities();
    capabilities.contentNotes = contentSnapshot(std::nullopt).isAvailable();
    return capabilities;
}

QString PresenterContentCoordinator::notesText(qint64 slide) {
    return contentSnapshot(slide).currentText.value_or(QString());
}

LivePresentationInfo PresenterContentCoordinator::livePresentationInfo() {
    LivePresentationInfo info = m_pcs.livePresentationInfo();
    ensureLinkedSpeechLoaded(currentPresentationId(info));
    std::optional<qint64> slide;
    if (m_pcs.supportsDeckProtocol() && info.currentSlide >= 1) slide = info.currentSlide;
    const PresenterContentSnapshot snapshot = contentSnapshot(slide);
    info.currentNotes = snapshot.currentText;
    info.nextNotes = snapshot.nextText;
    info.presenterContentSource = snapshot.source;
    info.presenterContentSourceTitle = snapshot.sourceTitle;
    info.currentBulletIndex = snapshot.currentBulletIndex;
    info.currentBulletDurationSeconds = snapshot.currentBulletDurationSeconds;
    info.currentBulletRemainingSeconds = snapshot.currentBulletRemainingSeconds;
    info.presenterContentAvailabilityReason = snapshot.availabilityReason;
    if (snapshot.speechBullets.empty()) info.speechBullets.reset();
    else info.speechBullets = snapshot.speechBullets;
    return info;
}

TVLJsonRpcResponse PresenterContentCoordinator::dispatch(const TVLJsonRpcRequest& request) {
    PresenterContentDispatchTarget target(m_pcs, *this);
    return RemoteControlCommandDispatcher(target).dispatch(request);
}

}  // namespace tamvelo
