#pragma once
// What the share sheet of one presentation binds to: the owner-side view model's lists and
// flags as plain values, the sheet's own state (the role of the next link, the link copied in
// the last 2 s, the 2 s of invitation-sent feedback) and one call per user action. Made by
// ShareSheet.makeModel for the sheet that shows it, gone with it. Main thread.
#include "Platform/ClockTimer.h"
#include "Platform/Lifetime.h"
#include "TamveloData/SharePresentationViewModel.h"

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <chrono>

namespace tamvelo {

class SharePresentationSheetModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList shares READ shares NOTIFY changed)
    Q_PROPERTY(QVariantList shareLinks READ shareLinks NOTIFY changed)
    Q_PROPERTY(QVariant searchResult READ searchResult NOTIFY changed)
    Q_PROPERTY(bool isLoadingShares READ isLoadingShares NOTIFY changed)
    Q_PROPERTY(bool isLoadingLinks READ isLoadingLinks NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool isInviting READ isInviting NOTIFY changed)
    Q_PROPERTY(bool isCreatingLink READ isCreatingLink NOTIFY changed)
    Q_PROPERTY(bool searchNotFound READ searchNotFound NOTIFY changed)
    Q_PROPERTY(bool alreadyShared READ alreadyShared NOTIFY changed)
    Q_PROPERTY(QString searchEmail READ searchEmail WRITE setSearchEmail NOTIFY changed)
    Q_PROPERTY(QString selectedRole READ selectedRole WRITE setSelectedRole NOTIFY changed)
    Q_PROPERTY(QString linkRoleForCreation READ linkRoleForCreation WRITE setLinkRoleForCreation NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY changed)
    Q_PROPERTY(QString copiedLinkId READ copiedLinkId NOTIFY changed)
    Q_PROPERTY(bool showInviteSuccess READ showInviteSuccess NOTIFY changed)

public:
    static constexpr std::chrono::seconds kFeedbackDuration{2};
    // Copied share links lead here: "<base>/join/<token>", a host the link router trusts.
    static const QUrl& shareLinkBase();

    SharePresentationSheetModel(BackendClient& client, QUuid presentationId, Clock& clock, QObject* parent = nullptr);

    SharePresentationViewModel& viewModel() { return m_model; }

    QVariantList shares() const;
    QVariantList shareLinks() const;
    QVariant searchResult() const;
    bool isLoadingShares() const { return m_model.isLoadingShares(); }
    bool isLoadingLinks() const { return m_model.isLoadingLinks(); }
    bool isSearching() const { return m_model.isSearching(); }
    bool isInviting() const { return m_model.isInviting(); }
    bool isCreatingLink() const { return m_model.isCreatingLink(); }
    bool searchNotFound() const { return m_model.searchNotFound(); }
    bool alreadyShared() const { return m_model.alreadyShared(); }
    QString searchEmail() const { return m_model.searchEmail(); }
    void setSearchEmail(const QString& email) { m_model.setSearchEmail(email); }
    QString selectedRole() const;
    void setSelectedRole(const QString& role);
    QString linkRoleForCreation() const;
    void setLinkRoleForCreation(const QString& role);
    QString error() const { return m_model.errorText(); }
    bool showError() const { return m_model.showError(); }
    void setShowError(bool show) { m_model.setShowError(show); }
    QString copiedLinkId() const;
    bool showInviteSuccess() const { return m_showInviteSuccess; }

    // The user's actions; each starts its work and returns at once.
    Q_INVOKABLE void load();
    Q_INVOKABLE void search();
    Q_INVOKABLE void invite();
    Q_INVOKABLE void changeRole(const QString& shareId, const QString& role);
    Q_INVOKABLE void removeShare(const QString& shareId);
    Q_INVOKABLE void createLink();
    // Puts the link's address on the clipboard and marks it copied for 2 s.
    Q_INVOKABLE void copyLink(const QString& linkId);
    Q_INVOKABLE void deactivateLink(const QString& linkId);
    Q_INVOKABLE void deleteLink(const QString& linkId);

signals:
    void changed();

private:
    void run(std::function<QCoro::Task<>(SharePresentationViewModel&, QUuid)> work);

    SharePresentationViewModel m_model;
    QUuid m_presentationId;
    ShareRole m_linkRole = ShareRole::viewer;
    std::optional<QUuid> m_copiedLinkId;
    bool m_showInviteSuccess = false;
    ClockTimer m_copiedTimer;
    ClockTimer m_inviteTimer;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
