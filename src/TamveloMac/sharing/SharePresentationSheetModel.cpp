#include "TamveloMac/sharing/SharePresentationSheetModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sharing/OptionalText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tamvelo {

namespace {

ShareRole roleNamed(const QString& raw, ShareRole fallback) {
    return json::fromRawValue<ShareRole>(raw).value_or(fallback);
}

}  // namespace

const QUrl& SharePresentationSheetModel::shareLinkBase() {
    static const QUrl base(QStringLiteral("https://") + DeepLinkParser::shareLinkHost());
    return base;
}

SharePresentationSheetModel::SharePresentationSheetModel(BackendClient& client, QUuid presentationId, Clock& clock,
                                                         QObject* parent)
    : QObject(parent), m_model(client), m_presentationId(presentationId), m_copiedTimer(clock), m_inviteTimer(clock) {
    connect(&m_model, &SharePresentationViewModel::changed, this, &SharePresentationSheetModel::changed);
}

QVariantList SharePresentationSheetModel::shares() const {
    QVariantList rows;
    for (const PresentationShareDetailDTO& share : m_model.shares())
        rows.append(QVariantMap{{"shareId", upperUUIDString(share.shareId)},
                                {"name", share.displayName()},
                                {"displayName", optionalText(share.userDisplayName)},
                                {"email", optionalText(share.userEmail)},
                                {"avatarUrl", optionalText(share.userAvatarUrl)},
                                {"role", json::rawValue(share.role)},
                                {"isPending", share.isPending()}});
    return rows;
}

QVariantList SharePresentationSheetModel::shareLinks() const {
    QVariantList rows;
    for (const PresentationShareLinkDTO& link : m_model.shareLinks())
        rows.append(QVariantMap{{"id", upperUUIDString(link.id)},
                                {"role", json::rawValue(link.role)},
                                {"isActive", link.isActive},
                                {"useCount", link.useCount}});
    return rows;
}

QVariant SharePresentationSheetModel::searchResult() const {
    const auto& user = m_model.searchResult();
    if (!user) return {};
    return QVariantMap{{"userId", upperUUIDString(user->userId)},
                       {"displayName", optionalText(user->displayName)},
                       {"email", optionalText(user->email)},
                       {"avatarUrl", optionalText(user->avatarUrl)}};
}

QString SharePresentationSheetModel::selectedRole() const { return json::rawValue(m_model.selectedRole()); }

void SharePresentationSheetModel::setSelectedRole(const QString& role) {
    m_model.setSelectedRole(roleNamed(role, m_model.selectedRole()));
}

QString SharePresentationSheetModel::linkRoleForCreation() const { return json::rawValue(m_linkRole); }

void SharePresentationSheetModel::setLinkRoleForCreation(const QString& role) {
    m_linkRole = roleNamed(role, m_linkRole);
    emit changed();
}

QString SharePresentationSheetModel::copiedLinkId() const {
    return m_copiedLinkId ? upperUUIDString(*m_copiedLinkId) : QString();
}

void SharePresentationSheetModel::run(std::function<QCoro::Task<>(SharePresentationViewModel&, QUuid)> work) {
    startTask([this, work = std::move(work)](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(work(m_model, m_presentationId));
    });
}

void SharePresentationSheetModel::load() {
    run([](SharePresentationViewModel& model, QUuid id) { return model.load(id); });
}

void SharePresentationSheetModel::search() {
    run([](SharePresentationViewModel& model, QUuid) { return model.searchUser(); });
}

void SharePresentationSheetModel::invite() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        const bool invited = co_await m_lifetime.guard(m_model.inviteUser(m_presentationId));
        if (!invited) co_return;
        // The search is cleared by now: the sheet shows the sent state in its place.
        m_showInviteSuccess = true;
        emit changed();
        m_inviteTimer.start(kFeedbackDuration, [model = this] {
            model->m_showInviteSuccess = false;
            emit model->changed();
        });
    });
}

void SharePresentationSheetModel::changeRole(const QString& shareId, const QString& role) {
    const QUuid id(shareId);
    const auto chosen = json::fromRawValue<ShareRole>(role);
    if (id.isNull() || !chosen) return;
    run([id, chosen](SharePresentationViewModel& model, QUuid presentation) {
        return model.updateRole(id, *chosen, presentation);
    });
}

void SharePresentationSheetModel::removeShare(const QString& shareId) {
    const QUuid id(shareId);
    if (id.isNull()) return;
    run([id](SharePresentationViewModel& model, QUuid presentation) { return model.removeShare(id, presentation); });
}

void SharePresentationSheetModel::createLink() {
    const ShareRole role = m_linkRole;  // the work starts at once, with the role chosen now
    run([role](SharePresentationViewModel& model, QUuid presentation) { return model.createShareLink(presentation, role); });
}

void SharePresentationSheetModel::copyLink(const QString& linkId) {
    const QUuid id(linkId);
    for (const PresentationShareLinkDTO& link : m_model.shareLinks()) {
        if (link.id != id) continue;
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(link.shareURL(shareLinkBase()).toString());
        m_copiedLinkId = id;
        emit changed();
        m_copiedTimer.start(kFeedbackDuration, [this, id] {
            if (m_copiedLinkId == id) m_copiedLinkId.reset();
            emit changed();
        });
        return;
    }
}

void SharePresentationSheetModel::deactivateLink(const QString& linkId) {
    const QUuid id(linkId);
    if (id.isNull()) return;
    run([id](SharePresentationViewModel& model, QUuid presentation) {
        return model.deactivateShareLink(id, presentation);
    });
}

void SharePresentationSheetModel::deleteLink(const QString& linkId) {
    const QUuid id(linkId);
    if (id.isNull()) return;
    run([id](SharePresentationViewModel& model, QUuid presentation) { return model.deleteShareLink(id, presentation); });
}

}  // namespace tamvelo
