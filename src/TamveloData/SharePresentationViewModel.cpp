#include "TamveloData/SharePresentationViewModel.h"

#include "Platform/Error.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

SharePresentationViewModel::SharePresentationViewModel(BackendClient& client, QObject* parent)
    : QObject(parent),
      m_repository(std::make_shared<SharesRepository>(client, m_lifetime.token())),
      // The same subsystem on every platform: the model is shared with the phone's sheet.
      m_logger(QStringLiteral("com.tamvelo.ios"), QStringLiteral("SharePresVM")) {}

SharePresentationViewModel::~SharePresentationViewModel() = default;

QString SharePresentationViewModel::errorText() const { return m_error ? describeFailure(m_error) : QString(); }

void SharePresentationViewModel::setSearchEmail(const QString& email) {
    m_searchEmail = email;
    emit changed();
}

void SharePresentationViewModel::setSelectedRole(ShareRole role) {
    m_selectedRole = role;
    emit changed();
}

void SharePresentationViewModel::setShowError(bool show) {
    m_showError = show;
    emit changed();
}

void SharePresentationViewModel::fail(const std::exception_ptr& failure, QStringView logFormat,
                                      const QString& operation) {
    if (!logHandledFailure(failure, m_logger, logFormat, QStringLiteral("sharing"), operation)) return;
    m_error = failure;
    m_showError = true;
    emit changed();
}

QCoro::Task<> SharePresentationViewModel::load(QUuid presentationId) {
    m_isLoadingShares = true;
    m_isLoadingLinks = true;
    emit changed();
    // Both requests are in flight together; each publishes its list as it ends.
    auto shares = loadShares(presentationId);
    auto links = loadShareLinks(presentationId);
    co_await std::move(shares);
    co_await std::move(links);
}

QCoro::Task<> SharePresentationViewModel::loadShares(QUuid presentationId) {
    const auto repository = m_repository;  // kept while its request runs
    auto request = repository->fetchShareDetails(presentationId);
    co_await loadList(std::move(request), m_shares, m_isLoadingShares, u"Failed to load shares: %@");
}

QCoro::Task<> SharePresentationViewModel::loadShareLinks(QUuid presentationId) {
    const auto repository = m_repository;  // kept while its request runs
    auto request = repository->fetchShareLinks(presentationId);
    co_await loadList(std::move(request), m_shareLinks, m_isLoadingLinks, u"Failed to load share links: %@");
}

// One of the sheet's two lists: it and its loading flag change only while this model exists.
template <typename Item>
QCoro::Task<> SharePresentationViewModel::loadList(QCoro::Task<QList<Item>> request, QList<Item>& list,
                                                   bool& isLoading, QStringView logFormat) {
    TaskOutcome<QList<Item>> loaded = co_await m_lifetime.attempt(std::move(request));
    if (loaded.value) list = std::move(*loaded.value);
    else fail(loaded.failure, logFormat, {});
    isLoading = false;
    emit changed();
}

QCoro::Task<> SharePresentationViewModel::searchUser() {
    const QString email = m_searchEmail.trimmed();
    if (email.isEmpty()) co_return;
    const auto repository = m_repository;
    m_isSearching = true;
    m_searchNotFound = false;
    m_alreadyShared = false;
    m_isCurrentUser = false;
    m_searchResult.reset();
    emit changed();
    auto request = repository->searchUserByEmail(email);
    TaskOutcome<std::optional<UserSearchResultDTO>> searched = co_await m_lifetime.attempt(std::move(request));
    std::optional<UserSearchResultDTO> found = searched.value ? std::move(*searched.value) : std::nullopt;
    if (!searched.succeeded()) {
        fail(searched.failure, u"User search failed: %@", {});
    } else if (!found) {
        m_searchNotFound = true;
    } else {
        // Not knowing who is signed in never stops the search: the person is offered.
        auto whoAmI = repository->requireUserId();
        const TaskOutcome<QUuid> me = co_await m_lifetime.attempt(std::move(whoAmI));
        if (me.value == found->userId) m_isCurrentUser = true;
        else m_searchResult = std::move(found);
    }
    m_isSearching = false;
    emit changed();
}

void SharePresentationViewModel::clearSearch() {
    m_searchEmail.clear();
    m_searchResult.reset();
    m_searchNotFound = false;
    m_alreadyShared = false;
    m_isCurrentUser = false;
    emit changed();
}

void SharePresentationViewModel::selectUser(const UserSearchResultDTO& user) {
    m_searchEmail = user.email.value_or(QString());
    m_searchResult = user;
    m_searchNotFound = false;
    m_alreadyShared = false;
    m_isCurrentUser = false;
    emit changed();
}

bool SharePresentationViewModel::isAlreadyShared(const QUuid& userId) const {
    for (const PresentationShareDetailDTO& share : m_shares)
        if (share.sharedWithUserId == userId) return true;
    return false;
}

template <typename T>
QCoro::Task<bool> SharePresentationViewModel::awaitChange(QCoro::Task<T> request, QStringView failureFormat,
                                                          QString operation) {
    const TaskOutcome<T> outcome = co_await m_lifetime.attempt(std::move(request));
    if (!outcome.succeeded()) fail(outcome.failure, failureFormat, operation);
    co_return outcome.succeeded();
}

QCoro::Task<bool> SharePresentationViewModel::inviteUser(QUuid presentationId) {
    if (!m_searchResult) co_return false;
    const UserSearchResultDTO user = *m_searchResult;
    if (isAlreadyShared(user.userId)) {
        m_searchResult.reset();
        m_alreadyShared = true;
        emit changed();
        co_return false;
    }
    const auto repository = m_repository;
    m_isInviting = true;
    emit changed();
    auto request = repository->createShare(presentationId, user.userId, m_selectedRole);
    const bool invited = co_await awaitChange(std::move(request), u"Failed to invite user: %@",
                                              QStringLiteral("invite-user"));
    if (invited) {
        m_logger.info(u"Invited user %s to presentation %s", PrivacyLogger::redactUuid(user.userId),
                      upperUUIDString(presentationId));
        clearSearch();
        co_await loadShares(presentationId);
    }
    m_isInviting = false;
    emit changed();
    co_return invited;
}

QCoro::Task<> SharePresentationViewModel::updateRole(QUuid shareId, ShareRole role, QUuid presentationId) {
    auto request = m_repository->updateShareRole(shareId, role);
    const bool done = co_await awaitChange(std::move(request), u"Failed to update share role: %@",
                                           QStringLiteral("update-role"));
    if (!done) co_return;
    m_logger.info(u"Updated share %s role to %s", upperUUIDString(shareId), json::rawValue(role));
    co_await loadShares(presentationId);
}

QCoro::Task<> SharePresentationViewModel::removeShare(QUuid shareId, QUuid presentationId) {
    auto request = m_repository->deleteShare(shareId);
    const bool done = co_await awaitChange(std::move(request), u"Failed to remove share: %@",
                                           QStringLiteral("remove-share"));
    if (!done) co_return;
    m_logger.info(u"Removed share %s", upperUUIDString(shareId));
    co_await loadShares(presentationId);
}

QCoro::Task<> SharePresentationViewModel::createShareLink(QUuid presentationId, ShareRole role) {
    m_isCreatingLink = true;
    emit changed();
    auto request = m_repository->createShareLink(presentationId, role, std::nullopt, std::nullopt);
    const bool done = co_await awaitChange(std::move(request), u"Failed to create share link: %@",
                                           QStringLiteral("create-link"));
    if (done) {
        m_logger.info(u"Created share link for presentation %s", upperUUIDString(presentationId));
        co_await loadShareLinks(presentationId);
    }
    m_isCreatingLink = false;
    emit changed();
}

QCoro::Task<> SharePresentationViewModel::deactivateShareLink(QUuid linkId, QUuid presentationId) {
    auto request = m_repository->deactivateShareLink(linkId);
    const bool done = co_await awaitChange(std::move(request), u"Failed to deactivate share link: %@",
                                           QStringLiteral("deactivate-link"));
    if (!done) co_return;
    m_logger.info(u"Deactivated share link %s", upperUUIDString(linkId));
    co_await loadShareLinks(presentationId);
}

QCoro::Task<> SharePresentationViewModel::deleteShareLink(QUuid linkId, QUuid presentationId) {
    auto request = m_repository->deleteShareLink(linkId);
    const bool done = co_await awaitChange(std::move(request), u"Failed to delete share link: %@",
                                           QStringLiteral("delete-link"));
    if (!done) co_return;
    m_logger.info(u"Deleted share link %s", upperUUIDString(linkId));
    co_await loadShareLinks(presentationId);
}

}  // namespace tamvelo
