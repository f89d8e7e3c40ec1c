#pragma once
// The application's side of the TVL bridge with the web deck of one tab: it finds out whether
// the page speaks TVL, sends JSON-RPC requests into the page's world, takes the deck's
// relayed answers and notifications, and publishes what it learned, with short notes excerpts
// of the current and next slide. The page is held weakly. Main thread only.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloBrowser/OneShot.h"
#include "TamveloBrowser/TVLWatchStateSnapshot.h"
#include "TamveloDomain/AnyCodableValue.h"
#include "TamveloDomain/TVLResults.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <variant>

namespace tamvelo {

class WebEnginePage;

class TVLBridgeService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool isLoadingNotes READ isLoadingNotes NOTIFY changed)
public:
    explicit TVLBridgeService(WebEnginePage* page, QObject* parent = nullptr);
    // Ends every waiting query with an absent result; sends nothing into the page.
    ~TVLBridgeService() override;

    bool isConnected() const { return m_isConnected; }
    const std::optional<TVLCapabilities>& capabilities() const { return m_capabilities; }
    const std::optional<TVLPresentationInfo>& presentationInfo() const { return m_presentationInfo; }
    const std::optional<TVLSlideState>& currentSlideState() const { return m_currentSlideState; }
    bool isLoadingNotes() const { return m_isLoadingNotes; }
    const std::optional<QString>& notesError() const { return m_notesError; }
    // Called whenever the snapshot may have changed.
    std::function<void()> onWatchStateSnapshotChanged;

    QCoro::Task<bool> detectSupport();
    // Throws TVLBridgeError (no page, no encoding) or the page's ScriptEvaluationError.
    QCoro::Task<> initialize();
    // One command each; completes when the page has taken it. Never throws.
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> goTo(qint64 slide);
    QCoro::Task<> start();
    QCoro::Task<> stop();
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> blackout();
    QCoro::Task<> whiteout();
    QCoro::Task<> normal();
    // Any command by method name, with the service's next id.
    QCoro::Task<> sendCommand(QString method, std::optional<AnyCodableObject> params = std::nullopt);
    // Queries: an absent result after an error reply, 5 s without one, or a shutdown.
    QCoro::Task<std::optional<TVLNotesResult>> requestNotes(qint64 slide);
    QCoro::Task<std::optional<TVLMetadataResult>> requestMetadata();
    void handleMessage(const AnyCodableObject& message);
    QCoro::Task<> shutdown();
    TVLWatchStateSnapshot watchStateSnapshot() const;

    // The message rules, for the page's relayed messages.
    struct Notification {
        QString method;
        std::optional<AnyCodableObject> params;
    };
    struct Response {
        qint64 id = 0;
    };
    struct Invalid {};
    using Classification = std::variant<Notification, Response, Invalid>;
    static Classification classifyMessage(const AnyCodableObject& message);
    static std::optional<TVLCapabilities> parseCapabilities(const AnyCodableValue* value);
    static std::optional<TVLDisplayCapabilities> parseDisplayCapabilities(const AnyCodableValue* value);
    static std::optional<TVLPresentationInfo> parsePresentationInfo(const AnyCodableValue* value);
    static std::optional<TVLMetadataResult> parseMetadataResult(const AnyCodableObject& reply);
    static std::vector<TVLSection> parseSections(const AnyCodableValue* value);
    static std::optional<TVLSection> parseSection(const AnyCodableValue& value);
    static std::optional<TVLNotesResult> parseNotesResult(const AnyCodableObject& reply, qint64 requestedSlide);
    // Our text as a JavaScript string literal that no page text can end early.
    static QString javaScriptStringLiteral(const QString& text);
    // The first 200 user-perceived characters; none for absent or empty text.
    static std::optional<QString> excerpt(const std::optional<QString>& notes);
    static constexpr std::chrono::seconds queryTimeout{5};

signals:
    void changed();

private:
    using Reply = OneShot<AnyCodableObject>;
    qint64 takeRequestId() { return m_nextRequestId++; }
    QCoro::Task<> sendRequest(qint64 id, QString method, std::optional<AnyCodableObject> params);
    QCoro::Task<AnyCodableObject> query(QString method, std::optional<AnyCodableObject> params);
    void handleResponse(qint64 id, const AnyCodableObject& message);
    void handleInitializeResult(const AnyCodableObject& result, const QString& version);
    void handleStateChanged(const AnyCodableObject& params);
    void snapshotChanged();

    // Notes excerpts.
    struct NotesTicket {
        TVLNotesRequestKey key;
        qint64 generation = 0;
        qint64 currentRevision = 0;
        qint64 nextRevision = 0;
    };
    void refreshNotes();
    void resetNotes(bool cancelTask);
    QCoro::Task<> loadNotes(NotesTicket ticket, CancellationToken token);
    bool isCurrentNotesRequest(const NotesTicket& ticket, const CancellationToken& token) const;
    void handleNotesNotification(const AnyCodableObject& params);
    void setNotesExcerpt(bool next, std::optional<QString> text);

    QPointer<WebEnginePage> m_page;
    Logger m_logger;
    bool m_isConnected = false;
    std::optional<TVLCapabilities> m_capabilities;
    std::optional<TVLPresentationInfo> m_presentationInfo;
    std::optional<TVLSlideState> m_currentSlideState;
    bool m_isLoadingNotes = false;
    std::optional<QString> m_notesError;
    qint64 m_nextRequestId = 1;
    std::map<qint64, Reply> m_pendingCallbacks;

    std::optional<QString> m_currentNotesExcerpt;
    std::optional<QString> m_nextNotesExcerpt;
    qint64 m_currentNotesRevision = 0;
    qint64 m_nextNotesRevision = 0;
    std::optional<TVLNotesRequestKey> m_lastRequestedNotesKey;
    qint64 m_notesRequestGeneration = 0;
    TaskHandle m_notesRequestTask;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
