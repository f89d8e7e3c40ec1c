#pragma once
// What remotes show the presenter for the current slide: the deck's notes, the bullet of the
// speech script linked to the presentation, or nothing, as the presenter chose. Loads the
// linked speech once per presentation and answers a snapshot for any slide, with a reason
// whenever content cannot be given. One per main window, shared by the remote-control host,
// its dispatch and its state broadcaster. Main thread only.
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloDomain/LivePresentationInfo.h"
#include "TamveloDomain/PresenterContentSnapshot.h"
#include "TamveloDomain/TVLCapabilities.h"
#include "TamveloDomain/TVLJsonRpc.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class BackendClient;
class PresentationControlService;
class ScriptsRepositoryProtocol;

class PresenterContentCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedSource READ selectedSourceName WRITE setSelectedSourceName NOTIFY changed)
    Q_PROPERTY(bool isSpeechSourceAvailable READ isSpeechSourceAvailable NOTIFY changed)
    Q_PROPERTY(QString linkedSpeechUnavailableReason READ linkedSpeechUnavailableReasonText NOTIFY changed)
    Q_PROPERTY(QString linkedSpeechTitle READ linkedSpeechTitle NOTIFY changed)
    Q_PROPERTY(qint64 revision READ revision NOTIFY changed)

public:
    struct LinkedSpeech {
        QUuid id;
        QString title;
        std::vector<SpeechBullet> bullets;
        friend bool operator==(const LinkedSpeech&, const LinkedSpeech&) = default;
    };
    // Loads the primary speech of a presentation; none when it has no primary script.
    using LinkedSpeechLoader = std::function<QCoro::Task<std::optional<LinkedSpeech>>(QUuid presentationId)>;

    // Loads linked speeches through the scripts repository over `client`.
    PresenterContentCoordinator(PresentationControlService& pcs, BackendClient& client, QObject* parent = nullptr);
    PresenterContentCoordinator(PresentationControlService& pcs, LinkedSpeechLoader loader, QObject* parent = nullptr);
    ~PresenterContentCoordinator() override;

    // The repository's first primary script of the presentation, one bullet per section.
    static LinkedSpeechLoader makeLinkedSpeechLoader(std::shared_ptr<ScriptsRepositoryProtocol> repository);

    PresentationControlService& presentationService() const { return m_pcs; }

    PresenterContentSource selectedSource() const { return m_selectedSource; }
    // Every write raises the revision, also of the same value.
    void setSelectedSource(PresenterContentSource source);
    const std::optional<LinkedSpeech>& linkedSpeech() const { return m_linkedSpeech; }
    const std::optional<QUuid>& linkedSpeechPresentationId() const { return m_linkedSpeechPresentationId; }
    const std::optional<QString>& linkedSpeechLoadError() const { return m_linkedSpeechLoadError; }
    qint64 revision() const { return m_revision; }

    // The session's presentation while one is pinned, else the engine's.
    std::optional<QUuid> currentPresentationId(const std::optional<LivePresentationInfo>& liveInfo) const;
    void ensureLinkedSpeechLoaded(const std::optional<QUuid>& presentationId);
    void setSessionPresentationId(const std::optional<QUuid>& id);
    void reset();
    void clearLinkedSpeech();

    std::optional<QString> linkedSpeechUnavailableReason() const;
    bool isSpeechSourceAvailable();

    PresenterContentSnapshot contentSnapshot(std::optional<qint64> slide);
    // The engine's capabilities, with notes offered exactly when presenter content is.
    TVLCapabilities capabilities();
    QString notesText(qint64 slide);
    // The engine's live state completed with the presenter content of its current slide.
    LivePresentationInfo livePresentationInfo();
    // Runs one remote request on the engine, answering capabilities and notes from here.
    TVLJsonRpcResponse dispatch(const TVLJsonRpcRequest& request);

signals:
    // Any change of the published state.
    void changed();

private:
    QString selectedSourceName() const;
    void setSelectedSourceName(const QString& name);
    QString linkedSpeechUnavailableReasonText() const { return linkedSpeechUnavailableReason().value_or(QString()); }
    QString linkedSpeechTitle() const { return m_linkedSpeech ? m_linkedSpeech->title : QString(); }
    void raiseRevision();
    std::optional<qint64> resolvedCurrentSlide() const;
    PresenterContentSnapshot deckSnapshot(std::optional<qint64> slide);
    PresenterContentSnapshot speechSnapshot(std::optional<qint64> slide) const;

    PresentationControlService& m_pcs;
    LinkedSpeechLoader m_loadLinkedSpeech;
    PresenterContentSource m_selectedSource = PresenterContentSource::deck;
    std::optional<LinkedSpeech> m_linkedSpeech;
    std::optional<QUuid> m_linkedSpeechPresentationId;
    std::optional<QString> m_linkedSpeechLoadError;
    qint64 m_revision = 0;
    std::optional<QUuid> m_sessionPresentationId;
    TaskHandle m_loadTask;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
