#pragma once
// The logic of the sign-in screen: one button that runs the backend's Google sign-in in the
// web sign-in window, a spinner while it runs and a line of text when it failed. It never
// touches the sign-in state itself: the client reports "SIGNED_IN" and the state follows.
// GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tamvelo {

class BackendClient;

class MacAuthViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QUrl termsURL READ termsURL CONSTANT)
    Q_PROPERTY(QUrl privacyURL READ privacyURL CONSTANT)

public:
    using CallbackURLSource = std::function<std::optional<QUrl>()>;

    // `callbackURL` gives the sign-in's redirect address (none when no client identifier is
    // configured).
    MacAuthViewModel(BackendClient& client, CallbackURLSource callbackURL, QObject* parent = nullptr);
    // Stops an attempt still running: its sign-in window closes.
    ~MacAuthViewModel() override;

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    static QUrl termsURL();
    static QUrl privacyURL();

    // The Google button. Ignored while an attempt runs.
    Q_INVOKABLE void signIn();

signals:
    void isLoadingChanged();
    void errorMessageChanged();
    // An attempt ended (success, cancel or failure); for tests and the screenshot run.
    void attemptFinished();

private:
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);

    BackendClient& m_client;
    CallbackURLSource m_callbackURL;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    TaskHandle m_attempt;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
