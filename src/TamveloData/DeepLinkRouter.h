#pragma once
// Turns an incoming link into a pending action for the views to confirm: join a presentation
// through a share-link token, join a live audience session by its six-character code, or add
// a contact by user id; then runs the joins and the contact look-up for that action. Only
// links of the product's own scheme, or web links on its own hosts, are taken; codes, tokens
// and ids are checked before anything is stored, and none of them is ever logged. One router
// per process; every published field notifies through stateChanged(), and the three flags the
// windows react to also through their own signal when they change. Never throws: failures
// end in `error`/`showError` and the log. GUI thread. Logger "com.tamvelo" / "DeepLinkRouter".
#include "Platform/CancellationToken.h"
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/DeepLinkError.h"
#include "TamveloData/JoinSessionResultDTO.h"
#include "TamveloData/JoinShareLinkResultDTO.h"
#include "TamveloData/ShareLinkPreviewDTO.h"
#include "TamveloData/UserSearchResultDTO.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <exception>
#include <memory>
#include <optional>

namespace tamvelo {

class BackendClient;
class SharesRepository;

class DeepLinkRouter : public QObject {
    Q_OBJECT
    // For the join-by-link sheet.
    Q_PROPERTY(QString pendingKind READ pendingKindName NOTIFY stateChanged)
    Q_PROPERTY(bool hasJoinPreview READ hasJoinPreview NOTIFY stateChanged)
    Q_PROPERTY(QString joinPreviewName READ joinPreviewName NOTIFY stateChanged)
    Q_PROPERTY(QString joinPreviewRole READ joinPreviewRole NOTIFY stateChanged)
    Q_PROPERTY(bool hasJoinResult READ hasJoinResult NOTIFY stateChanged)
    Q_PROPERTY(QString joinResultName READ joinResultName NOTIFY stateChanged)
    Q_PROPERTY(QString joinResultRole READ joinResultRole NOTIFY stateChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY stateChanged)
    Q_PROPERTY(bool showJoinConfirmation READ showJoinConfirmation WRITE setShowJoinConfirmation NOTIFY stateChanged)
    Q_PROPERTY(bool showContactConfirmation READ showContactConfirmation NOTIFY stateChanged)
    Q_PROPERTY(bool showSessionJoinConfirmation READ showSessionJoinConfirmation NOTIFY stateChanged)

public:
    struct PendingAction {
        enum class Kind { joinPresentation, joinSession, addContact };
        Kind kind = Kind::joinPresentation;
        QString token;  // joinPresentation: as it stood in the link, case kept
        QString code;   // joinSession: upper case
        QUuid userId;   // addContact

        static PendingAction joinPresentation(QString token) { return {Kind::joinPresentation, std::move(token), {}, {}}; }
        static PendingAction joinSession(QString code) { return {Kind::joinSession, {}, std::move(code), {}}; }
        static PendingAction addContact(QUuid userId) { return {Kind::addContact, {}, {}, userId}; }
        bool operator==(const PendingAction&) const = default;
    };

    static constexpr auto kScheme = "tamvelo";

    // `client` is the process's backend client and outlives the router.
    explicit DeepLinkRouter(BackendClient& client, QObject* parent = nullptr);
    ~DeepLinkRouter() override;

    // True when the link was the router's and was accepted; false hands it on to the sign-in.
    // Synchronous: starts no network work.
    bool handle(const QUrl& url);
    // The product's scheme with any host, or http(s) on one of the product's web hosts.
    static bool isTrustedURL(const QUrl& url);
    // Six characters of 2-9 and A-Z without I and O; case-sensitive (upper-case first).
    static bool isValidSessionCode(const QString& code);
    // The product's web hosts, lower case.
    static const QSet<QString>& trustedHosts();

    // The flows over the pending action; each returns at once unless the action is of its kind
    // and no flow runs. `cancel` stands for the caller's task: once it is cancelled the flow
    // only drops its busy flag.
    QCoro::Task<> loadJoinPreview(CancellationToken cancel = CancellationToken());
    QCoro::Task<> joinPresentation(CancellationToken cancel = CancellationToken());
    QCoro::Task<> lookupContact(CancellationToken cancel = CancellationToken());
    QCoro::Task<> joinLiveSession(std::optional<QString> deviceType, CancellationToken cancel = CancellationToken());
    // Clears everything but `didCompleteJoin`. A running flow still publishes its outcome.
    Q_INVOKABLE void reset();

    // The join-by-link sheet: the preview is asked for once per showing and given up when the
    // sheet goes away; the join runs to its end whatever the sheet does.
    Q_INVOKABLE void startJoinPreview();
    Q_INVOKABLE void cancelJoinPreview();
    Q_INVOKABLE void startJoin();

    const std::optional<PendingAction>& pendingAction() const { return m_pendingAction; }
    const std::optional<JoinShareLinkResultDTO>& joinResult() const { return m_joinResult; }
    const std::optional<ShareLinkPreviewDTO>& joinPreview() const { return m_joinPreview; }
    bool isProcessing() const { return m_isProcessing; }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;
    bool showError() const { return m_showError; }
    void setShowError(bool value);
    bool showJoinConfirmation() const { return m_showJoinConfirmation; }
    void setShowJoinConfirmation(bool value);
    bool didCompleteJoin() const { return m_didCompleteJoin; }
    void setDidCompleteJoin(bool value);
    const std::optional<UserSearchResultDTO>& contactResult() const { return m_contactResult; }
    bool showContactConfirmation() const { return m_showContactConfirmation; }
    const std::optional<JoinSessionResultDTO>& sessionJoinResult() const { return m_sessionJoinResult; }
    bool showSessionJoinConfirmation() const { return m_showSessionJoinConfirmation; }
    bool didCompleteSessionJoin() const { return m_didCompleteSessionJoin; }

    // What the join-by-link sheet shows: the pending action's kind ("joinPresentation",
    // "joinSession", "addContact" or empty), the preview's title ("common.untitled" for a
    // missing name), the result's name (empty when missing) and the roles' case names.
    QString pendingKindName() const;
    bool hasJoinPreview() const { return m_joinPreview.has_value(); }
    QString joinPreviewName() const;
    QString joinPreviewRole() const;
    bool hasJoinResult() const { return m_joinResult.has_value(); }
    QString joinResultName() const;
    QString joinResultRole() const;

signals:
    void stateChanged();
    void showJoinConfirmationChanged(bool value);
    void didCompleteJoinChanged(bool value);
    void showSessionJoinConfirmationChanged(bool value);

private:
    bool acceptSessionCode(const QString& part, QStringView how);
    bool canStart(PendingAction::Kind kind) const;
    void refuse(DeepLinkError::Kind kind, bool takeDownJoinConfirmation);
    void fail(const std::exception& error, QStringView line, const QString& operation);
    void setProcessing(bool value);
    void setShowSessionJoinConfirmation(bool value);
    template <typename T>
    void publish(T& field, T value) {
        field = std::move(value);
        emit stateChanged();
    }

    std::optional<PendingAction> m_pendingAction;
    std::optional<JoinShareLinkResultDTO> m_joinResult;
    std::optional<ShareLinkPreviewDTO> m_joinPreview;
    bool m_isProcessing = false;
    std::exception_ptr m_error;
    bool m_showError = false;
    bool m_showJoinConfirmation = false;
    bool m_didCompleteJoin = false;
    std::optional<UserSearchResultDTO> m_contactResult;
    bool m_showContactConfirmation = false;
    std::optional<JoinSessionResultDTO> m_sessionJoinResult;
    bool m_showSessionJoinConfirmation = false;
    bool m_didCompleteSessionJoin = false;

    BackendClient& m_client;
    Lifetime m_lifetime;  // every request of the router is tied to it
    // Shared with the running flows, which may outlive the router.
    std::shared_ptr<SharesRepository> m_sharesRepository;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("DeepLinkRouter")};
    TaskHandle m_previewTask;
};

}  // namespace tamvelo
