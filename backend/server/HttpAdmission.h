#pragma once
// The gate's books of what admitted requests hold: a place among the requests in flight (their
// bodies being read, waiting for a worker, or handled) and the bytes their bodies take, in
// memory or in an upload file. Each is counted in all, for work without a signed-in user over
// all addresses, per account, and per client address (signed-in users' requests apart from
// the others'), against the server's limits. A request is admitted to a place before any byte
// of its body is read; its body's bytes are booked as they arrive, never by the length it
// claims, so a body announced and not sent holds nothing. The last of each whole is kept for
// clients holding little of it, so a crowd filling the rest never keeps out one more small
// request. What a ticket holds goes back when it goes. Safe to use from any thread.
#include "GatewayRequest.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

namespace tamvelo::backend {

struct HttpLimits;

class HttpAdmission {
public:
    enum class Body { Memory, File };

    explicit HttpAdmission(const HttpLimits& limits);

    // What one admitted request holds; all of it goes back when the last copy goes.
    class Ticket {
    public:
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        // The file the body went to goes with the ticket, whether the request ran or not.
        void removeWithTicket(QString path) { m_file = std::move(path); }
        // Books `bytes` more of the body, about to be read; false when a book has no room for
        // them, and `refusal` says why, as admit() does.
        bool takeBodyBytes(qint64 bytes, HttpReply& refusal);

    private:
        friend class HttpAdmission;
        Ticket(HttpAdmission& books, QByteArray address, QByteArray account, Body body)
            : m_books(books), m_address(std::move(address)), m_account(std::move(account)), m_body(body) {}
        HttpAdmission& m_books;
        QByteArray m_address;
        QByteArray m_account;  // empty: no signed-in user
        Body m_body;
        qint64 m_bytes = 0;  // of the body, booked so far
        QString m_file;
    };

    // A ticket for a request from `address` (of `account`, empty without a signed-in user)
    // whose body goes to `body`, holding a place and no body bytes yet; or none, and `refusal`
    // says why: 429 when the client's own share is spent, 503 when everyone's is, both with a
    // Retry-After.
    std::shared_ptr<Ticket> admit(const QByteArray& address, const QString& account, Body body, HttpReply& refusal);

    int requestsInFlight() const;
    qint64 bodyBytesHeld(Body body) const;

private:
    // One resource's book: in all, without a user, and per address ("a:") and account ("u:").
    struct Book {
        qint64 total = 0;
        qint64 unproven = 0;
        QHash<QByteArray, qint64> byKey;
    };
    struct Caps {
        qint64 total, unproven, perAddress, perAccount;
        qint64 reserve, light;  // of the total and of the unproven room, for clients holding at most `light`
    };
    // Under the lock: 0 when `amount` fits, else the status that refuses it.
    static int refusalFor(const Book& book, const Caps& caps, const QByteArray& address, const QByteArray& account,
                          qint64 amount);
    static void add(Book& book, const QByteArray& address, const QByteArray& account, qint64 amount);
    bool takeBodyBytes(Ticket& ticket, qint64 bytes, HttpReply& refusal);
    void giveBack(const Ticket& ticket);

    Caps m_places;
    Caps m_bodyCaps[2];
    mutable std::mutex m_mutex;
    Book m_requests;
    Book m_bodies[2];
};

}  // namespace tamvelo::backend
