#include "HttpAdmission.h"

#include "HttpServer.h"

#include <QFile>

#include <algorithm>

namespace tamvelo::backend {

namespace {

// A signed-in user's requests count apart from the rest of their address's, so work without a
// user from that address (anyone's, on loopback) never refuses them.
QByteArray addressShareKey(const QByteArray& address, const QByteArray& account) {
    return (account.isEmpty() ? "a:" : "p:") + address;
}
QByteArray accountShareKey(const QByteArray& account) { return "u:" + account; }

HttpReply tryAgain(int status, const QString& message) {
    HttpReply reply = HttpReply::restError(status, QString::number(status), message);
    reply.addHeader("Retry-After", "1");
    return reply;
}

}  // namespace

HttpAdmission::HttpAdmission(const HttpLimits& limits)
    : m_places{limits.maxRequests,         limits.maxUnprovenRequests, limits.maxRequestsPerAddress,
               limits.maxRequestsPerAccount, limits.reservedRequests,    limits.lightRequests},
      m_bodyCaps{{limits.bodyMemoryBytes, limits.unprovenBodyMemoryBytes, limits.bodyMemoryBytesPerAddress,
                  limits.bodyMemoryBytesPerAccount, limits.reservedBodyMemoryBytes, limits.lightBodyMemoryBytes},
                 {limits.uploadBytes, limits.unprovenUploadBytes, limits.uploadBytesPerAddress, limits.uploadBytesPerAccount,
                  limits.reservedUploadBytes, limits.lightUploadBytes}} {}

int HttpAdmission::refusalFor(const Book& book, const Caps& caps, const QByteArray& address, const QByteArray& account,
                              qint64 amount) {
    if (book.byKey.value(addressShareKey(address, account)) + amount > caps.perAddress) return 429;
    if (!account.isEmpty() && book.byKey.value(accountShareKey(account)) + amount > caps.perAccount) return 429;
    if (book.total + amount > caps.total) return 503;
    if (account.isEmpty() && book.unproven + amount > caps.unproven) return 503;
    // The last of the room is for clients holding little of it: at most their light share with
    // this, and no more before it than the room it leaves, so that a crowd of them leaves room
    // for the next one too.
    qint64 left = caps.total - book.total - amount;
    if (account.isEmpty()) left = std::min(left, caps.unproven - book.unproven - amount);
    if (left >= caps.reserve) return 0;
    qint64 held = book.byKey.value(addressShareKey(address, account));
    if (!account.isEmpty()) held = std::max(held, book.byKey.value(accountShareKey(account)));
    return held + amount <= caps.light && held <= left ? 0 : 503;
}

void HttpAdmission::add(Book& book, const QByteArray& address, const QByteArray& account, qint64 amount) {
    book.total += amount;
    if (account.isEmpty()) book.unproven += amount;
    const auto addTo = [&](const QByteArray& key) {
        const auto it = book.byKey.find(key);
        if (it == book.byKey.end()) {
            if (amount > 0) book.byKey.insert(key, amount);
        } else if ((*it += amount) <= 0) {
            book.byKey.erase(it);
        }
    };
    addTo(addressShareKey(address, account));
    if (!account.isEmpty()) addTo(accountShareKey(account));
}

std::shared_ptr<HttpAdmission::Ticket> HttpAdmission::admit(const QByteArray& address, const QString& account, Body body,
                                                            HttpReply& refusal) {
    const QByteArray user = account.toUtf8();
    std::lock_guard lock(m_mutex);
    if (const int status = refusalFor(m_requests, m_places, address, user, 1)) {
        refusal = tryAgain(status, status == 429 ? QStringLiteral("Too many requests under way from this client; try again shortly")
                                                 : QStringLiteral("The gateway has as many requests under way as it may; try again shortly"));
        return nullptr;
    }
    add(m_requests, address, user, 1);
    return std::shared_ptr<Ticket>(new Ticket(*this, address, user, body));
}

bool HttpAdmission::takeBodyBytes(Ticket& ticket, qint64 bytes, HttpReply& refusal) {
    Book& bodies = m_bodies[int(ticket.m_body)];
    std::lock_guard lock(m_mutex);
    if (const int status = refusalFor(bodies, m_bodyCaps[int(ticket.m_body)], ticket.m_address, ticket.m_account, bytes)) {
        refusal = tryAgain(status, status == 429 ? QStringLiteral("This client's request bodies under way take all its room; try again shortly")
                                                 : QStringLiteral("The gateway holds as many request bodies as it may; try again shortly"));
        return false;
    }
    add(bodies, ticket.m_address, ticket.m_account, bytes);
    ticket.m_bytes += bytes;
    return true;
}

bool HttpAdmission::Ticket::takeBodyBytes(qint64 bytes, HttpReply& refusal) { return m_books.takeBodyBytes(*this, bytes, refusal); }

void HttpAdmission::giveBack(const Ticket& ticket) {
    std::lock_guard lock(m_mutex);
    add(m_requests, ticket.m_address, ticket.m_account, -1);
    add(m_bodies[int(ticket.m_body)], ticket.m_address, ticket.m_account, -ticket.m_bytes);
}

HttpAdmission::Ticket::~Ticket() {
    if (!m_file.isEmpty()) QFile::remove(m_file);
    m_books.giveBack(*this);
}

int HttpAdmission::requestsInFlight() const {
    std::lock_guard lock(m_mutex);
    return int(m_requests.total);
}

qint64 HttpAdmission::bodyBytesHeld(Body body) const {
    std::lock_guard lock(m_mutex);
    return m_bodies[int(body)].total;
}

}  // namespace tamvelo::backend
