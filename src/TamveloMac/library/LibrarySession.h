#pragma once
// Holds the library view model of the signed-in user: opened when someone signs in, reset and
// dropped when they sign out or another user takes their place, so nothing of one account is
// ever shown to the next (the user's session, UserSession, opens and closes it). The views reach
// the model through `viewModel` (null while signed out).
#include "TamveloMac/library/LibraryViewModel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tamvelo {

class BackendClient;
class Repositories;
class UserDefaults;

class LibrarySession : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryViewModel* viewModel READ viewModel NOTIFY viewModelChanged)
public:
    using Factory = std::function<std::unique_ptr<LibraryViewModel>()>;
    explicit LibrarySession(Factory factory, QObject* parent = nullptr);
    ~LibrarySession() override;

    // The application's session: view models over `repositories` and `client`, caching in the
    // process-wide encrypted cache, their sorts kept in `defaults`. All three outlive it.
    static std::unique_ptr<LibrarySession> forApplication(const Repositories& repositories, BackendClient& client,
                                                          UserDefaults& defaults);

    LibraryViewModel* viewModel() const { return m_viewModel.get(); }
    // The signed-in view has appeared: the library loads now, and again whenever another
    // user's view model takes this one's place while the view is shown.
    Q_INVOKABLE void start();

    // A model for `userId` in place of any other, loaded at once while the signed-in view is shown.
    void open(const QString& userId);
    // The user's model is reset and dropped. `viewStays`: another user follows in the same
    // signed-in view (an account switch), whose model then loads at once.
    void close(bool viewStays);

signals:
    void viewModelChanged();

private:
    Factory m_factory;
    QString m_userId;
    bool m_started = false;
    std::unique_ptr<LibraryViewModel> m_viewModel;
};

}  // namespace tamvelo
