#include "TamveloMac/account/AccountSettingsViewModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloData/ProfileRepository.h"
#include "TamveloMac/account/MacAuthState.h"
#include "TamveloMac/account/MacDeleteAccountSheetModel.h"
#include "TamveloMac/account/MacEditProfileSheetModel.h"

#include <QPointer>
#include <QQmlEngine>

namespace tamvelo {

namespace {

// A free coroutine, so nothing it uses lives in a lambda that may go away while it waits.
QCoro::Task<> deleteThrough(QPointer<MacAuthState> auth) {
    if (auth) co_await auth->deleteAccount();
}

}  // namespace

AccountSettingsViewModel::AccountSettingsViewModel(MacAuthState& auth, BackendClient& client, ImagePicker pickImage,
                                                   QObject* parent)
    : QObject(parent), m_auth(auth), m_client(client), m_pickImage(std::move(pickImage)) {}

void AccountSettingsViewModel::signOut() {
    setSigningOut(true);
    startTask([this, auth = &m_auth](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(auth->signOutEverywhere());
        setSigningOut(false);
    });
}

MacEditProfileSheetModel* AccountSettingsViewModel::makeEditProfileSheet() {
    auto* model = new MacEditProfileSheetModel(m_auth, std::make_unique<ProfileRepository>(m_client));
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

MacDeleteAccountSheetModel* AccountSettingsViewModel::makeDeleteAccountSheet() {
    auto* model = new MacDeleteAccountSheetModel([auth = QPointer<MacAuthState>(&m_auth)] { return deleteThrough(auth); });
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

void AccountSettingsViewModel::setSigningOut(bool signingOut) {
    if (m_isSigningOut == signingOut) return;
    m_isSigningOut = signingOut;
    emit isSigningOutChanged();
}

}  // namespace tamvelo
