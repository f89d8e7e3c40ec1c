#include "TamveloData/DeepLinkRouter.h"

#include "Platform/Error.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloData/SharesRepository.h"

#include <QRegularExpression>
#include <QStringList>

namespace tamvelo {

namespace {

// The link's path split into its parts, each percent-decoded after the split, so that an
// encoded slash stays inside its part; empty parts and parts that are a bare slash go.
QStringList linkPathParts(const QUrl& url) {
    QStringList parts;
    const QString path = url.path(QUrl::FullyEncoded);
    for (const QString& piece : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString part = QUrl::fromPercentEncoding(piece.toUtf8());
        if (!part.isEmpty() && part != u"/") parts.append(part);
    }
    return parts;
}

// The first query item named exactly "id", when the link has one with a canonical UUID as
// its value. The query is split by hand: an item without "=" has no value at all.
std::optional<QUuid> contactIdFromQuery(const QUrl& url) {
    if (!url.hasQuery()) return std::nullopt;
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty()) return std::nullopt;
    for (const QString& item : query.split(u'&')) {
        const qsizetype eq = item.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding((eq < 0 ? item : item.left(eq)).toUtf8());
        if (name != u"id") continue;
        if (eq < 0) return std::nullopt;
        const QString value = QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
        static const QRegularExpression canonical(QStringLiteral(
            R"(\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\z)"));
        if (!canonical.match(value).hasMatch()) return std::nullopt;
        return QUuid::fromString(value);
    }
    return std::nullopt;
}

// The case name of a role, as the views build their label keys from it.
QString roleCaseName(ShareRole role) {
    switch (role) {
    case ShareRole::coPresenter: return QStringLiteral("coPresenter");
    case ShareRole::controller: return QStringLiteral("controller");
    case ShareRole::viewer: return QStringLiteral("viewer");
    }
    return QStringLiteral("viewer");
}

}  // namespace

DeepLinkRouter::DeepLinkRouter(BackendClient& client, QObject* parent)
    : QObject(parent), m_client(client), m_sharesRepository(std::make_shared<SharesRepository>(client, m_lifetime.token())) {}

DeepLinkRouter::~DeepLinkRouter() { m_previewTask.cancel(); }

const QSet<QString>& DeepLinkRouter::trustedHosts() {
    // The product's web hosts are one setting of the build, shared with the link parser.
    return DeepLinkParser::universalLinkHosts();
}

bool DeepLinkRouter::isTrustedURL(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kScheme)) return true;
    if (scheme != u"https" && scheme != u"http") return false;
    const QString host = url.host();
    if (host.isEmpty()) return false;
    return trustedHosts().contains(host.toLower());
}

bool DeepLinkRouter::isValidSessionCode(const QString& code) { return DeepLinkParser::isValidSessionCode(code); }

bool DeepLinkRouter::acceptSessionCode(const QString& part, QStringView how) {
    const QString code = part.toUpper();
    if (!isValidSessionCode(code)) {
        m_logger.error(u"Deep link: invalid session code format");
        return false;
    }
    publish(m_pendingAction, std::optional(PendingAction::joinSession(code)));
    publish(m_sessionJoinResult, std::optional<JoinSessionResultDTO>());
    setShowSessionJoinConfirmation(true);
    m_logger.info(how);
    return true;
}

bool DeepLinkRouter::handle(const QUrl& url) {
    const QStringList parts = linkPathParts(url);
    if (!isTrustedURL(url)) {
        m_logger.error(u"Deep link: rejected URL from an untrusted source");
        return false;
    }
    if (parts.size() == 2 && parts[0] == u"s")
        return acceptSessionCode(parts[1], u"Deep link: join session via universal link");
    const bool parsed = url.isValid();
    if (parsed && url.scheme() == QLatin1String(kScheme) && url.host() == u"session" && !parts.isEmpty())
        return acceptSessionCode(parts[0], u"Deep link: join session via custom scheme");
    if (parts.size() == 2 && parts[0] == u"join") {
        const QString& token = parts[1];
        if (!DeepLinkParser::isValidToken(token)) {
            m_logger.error(u"Deep link: invalid token format");
            return false;
        }
        publish(m_pendingAction, std::optional(PendingAction::joinPresentation(token)));
        publish(m_joinResult, std::optional<JoinShareLinkResultDTO>());
        publish(m_joinPreview, std::optional<ShareLinkPreviewDTO>());
        setShowJoinConfirmation(true);
        m_logger.info(u"Deep link: join presentation via token");
        return true;
    }
    if (!parsed || url.scheme() != QLatin1String(kScheme) || url.host() != u"contact") return false;
    const std::optional<QUuid> userId = contactIdFromQuery(url);
    if (!userId) return false;
    publish(m_pendingAction, std::optional(PendingAction::addContact(*userId)));
    publish(m_contactResult, std::optional<UserSearchResultDTO>());
    publish(m_showContactConfirmation, true);
    m_logger.info(u"Deep link: add contact via QR code");
    return true;
}

void DeepLinkRouter::reset() {
    publish(m_pendingAction, std::optional<PendingAction>());
    publish(m_joinResult, std::optional<JoinShareLinkResultDTO>());
    publish(m_joinPreview, std::optional<ShareLinkPreviewDTO>());
    publish(m_sessionJoinResult, std::optional<JoinSessionResultDTO>());
    publish(m_contactResult, std::optional<UserSearchResultDTO>());
    setShowJoinConfirmation(false);
    publish(m_showContactConfirmation, false);
    setShowSessionJoinConfirmation(false);
    publish(m_didCompleteSessionJoin, false);
    setProcessing(false);
    publish(m_error, std::exception_ptr());
    setShowError(false);
}

QString DeepLinkRouter::errorText() const { return describeFailure(m_error); }

void DeepLinkRouter::setShowError(bool value) { publish(m_showError, value); }

void DeepLinkRouter::setShowJoinConfirmation(bool value) {
    const bool changed = m_showJoinConfirmation != value;
    publish(m_showJoinConfirmation, value);
    if (changed) emit showJoinConfirmationChanged(value);
}

void DeepLinkRouter::setDidCompleteJoin(bool value) {
    const bool changed = m_didCompleteJoin != value;
    publish(m_didCompleteJoin, value);
    if (changed) emit didCompleteJoinChanged(value);
}

void DeepLinkRouter::setShowSessionJoinConfirmation(bool value) {
    const bool changed = m_showSessionJoinConfirmation != value;
    publish(m_showSessionJoinConfirmation, value);
    if (changed) emit showSessionJoinConfirmationChanged(value);
}

void DeepLinkRouter::setProcessing(bool value) { publish(m_isProcessing, value); }

QString DeepLinkRouter::pendingKindName() const {
    if (!m_pendingAction) return {};
    switch (m_pendingAction->kind) {
    case PendingAction::Kind::joinPresentation: return QStringLiteral("joinPresentation");
    case PendingAction::Kind::joinSession: return QStringLiteral("joinSession");
    case PendingAction::Kind::addContact: return QStringLiteral("addContact");
    }
    return {};
}

QString DeepLinkRouter::joinPreviewName() const { return m_joinPreview ? m_joinPreview->displayTitle() : QString(); }

QString DeepLinkRouter::joinPreviewRole() const { return m_joinPreview ? roleCaseName(m_joinPreview->role) : QString(); }

QString DeepLinkRouter::joinResultName() const {
    return m_joinResult ? m_joinResult->presentationName.value_or(QString()) : QString();
}

QString DeepLinkRouter::joinResultRole() const { return m_joinResult ? roleCaseName(m_joinResult->role) : QString(); }

}  // namespace tamvelo
