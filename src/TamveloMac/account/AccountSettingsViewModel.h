#pragma once
#include "Platform/Lifetime.h"
// The logic of the account settings page: sign-out (the backend first, then the sign-in
// state), and fresh models for the profile and deletion sheets it presents, both working on
// the same sign-in state. Available to the views as the singleton "Account". GUI thread.
#include <QObject>
#include <QUrl>
#include <functional>

namespace tamvelo {

class BackendClient;
class MacAuthState;
class MacDeleteAccountSheetModel;
class MacEditProfileSheetModel;

class AccountSettingsViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)

public:
    // Asks the user for an image file; an empty address when the user cancelled.
    using ImagePicker = std::function<QUrl()>;

    AccountSettingsViewModel(MacAuthState& auth, BackendClient& client, ImagePicker pickImage, QObject* parent = nullptr);

    bool isSigningOut() const { return m_isSigningOut; }

    // The confirmation dialog's sign-out button.
    Q_INVOKABLE void signOut();
    // Each call makes a new model, owned by the caller (the view's JavaScript).
    Q_INVOKABLE tamvelo::MacEditProfileSheetModel* makeEditProfileSheet();
    Q_INVOKABLE tamvelo::MacDeleteAccountSheetModel* makeDeleteAccountSheet();
    Q_INVOKABLE QUrl pickImageFile() const { return m_pickImage ? m_pickImage() : QUrl(); }

signals:
    void isSigningOutChanged();

private:
    void setSigningOut(bool signingOut);

    MacAuthState& m_auth;
    BackendClient& m_client;
    ImagePicker m_pickImage;
    bool m_isSigningOut = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
