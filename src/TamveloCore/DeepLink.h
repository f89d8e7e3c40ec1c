#pragma once
// An action a link asks of the application.
#include <QString>
#include <QUuid>
#include <variant>

namespace tamvelo {

struct DeepLink {
    enum class Kind { authLoginCallback, authPasswordResetCallback, joinPresentation, joinSession, addContact };

    Kind kind = Kind::authLoginCallback;
    QString url;     // the whole incoming link, for the two callbacks
    QString token;   // joinPresentation
    QString code;    // joinSession, upper case
    QUuid userId;    // addContact

    static DeepLink authLoginCallback(const QString& url) { return {Kind::authLoginCallback, url, {}, {}, {}}; }
    static DeepLink authPasswordResetCallback(const QString& url) {
        return {Kind::authPasswordResetCallback, url, {}, {}, {}};
    }
    static DeepLink joinPresentation(const QString& token) { return {Kind::joinPresentation, {}, token, {}, {}}; }
    static DeepLink joinSession(const QString& code) { return {Kind::joinSession, {}, {}, code, {}}; }
    static DeepLink addContact(const QUuid& userId) { return {Kind::addContact, {}, {}, {}, userId}; }

    bool isAuthCallback() const {
        return kind == Kind::authLoginCallback || kind == Kind::authPasswordResetCallback;
    }
    bool operator==(const DeepLink&) const = default;
};

size_t qHash(const DeepLink& link, size_t seed = 0);

}  // namespace tamvelo
