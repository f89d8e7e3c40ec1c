#pragma once
// The state of the controller role's connection to a Mac.
#include <QString>

namespace tamvelo {

class BLEConnectionState {
public:
    enum class Kind {
        disconnected,
        scanning,
        connecting,
        connected,
        authenticating,
        awaitingPairingConfirmation,
        awaitingGuestCodeEntry,
        authenticated,
        ready,
        authFailed,  // carries a message
        error,       // carries a message
    };

    BLEConnectionState(Kind kind = Kind::disconnected) : m_kind(kind) {}
    static BLEConnectionState authFailed(const QString& message) { return {Kind::authFailed, message}; }
    static BLEConnectionState error(const QString& message) { return {Kind::error, message}; }

    Kind kind() const { return m_kind; }
    // The message of authFailed and error; empty for the other cases.
    const QString& message() const { return m_message; }

    QString statusText() const;
    QString statusIcon() const;
    bool isConnected() const;
    bool isAuthenticated() const;
    bool requiresUserAction() const;

    friend bool operator==(const BLEConnectionState&, const BLEConnectionState&) = default;

private:
    BLEConnectionState(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
    Kind m_kind;
    QString m_message;
};

}  // namespace tamvelo
