#pragma once
// Every limit of the gateway, in one set, each with its shipped default. main.cpp builds the set
// once (its command-line options change a few of them), and each part of the gateway reads its
// own group from it. `tamvelo-backend --help` prints the whole set from these lists, so a limit
// added to a list is printed with it; the README tells how the limits work together.
//
// Each list names its limits as LIMIT(type, field, default, unit, "what it bounds"); the unit
// only says how --help writes the value (Count, Bytes, Ms, Seconds or PerSecond).
#include <QStringList>

namespace tamvelo::backend {

// Connections to the HTTP port. A connection counts against its client address from its start,
// and as its account's own (proven) from its first signed-in request, once both the account and
// the address have room for one more proven connection; when all are taken, unproven
// connections make room first.
#define TAMVELO_CONNECTION_LIMITS(LIMIT)                                                                             \
    LIMIT(int, maxConnections, 1024, Count, "connections open at once")                                              \
    LIMIT(int, reservedConnections, 256, Count,                                                                      \
          "of those, kept for connections proven to be a signed-in user's: when the others reach the rest, one of "  \
          "them makes room")                                                                                         \
    LIMIT(int, maxConnectionsPerAddress, 256, Count, "connections of one client address; further ones are refused") \
    LIMIT(int, maxConnectionsPerUser, 32, Count,                                                                     \
          "connections that count as one account's own; further ones are served as unproven")                        \
    LIMIT(int, maxProvenPerAddress, 128, Count, "connections of one client address that count as proven")            \
    LIMIT(qint64, idleMs, 30'000, Ms, "no byte moved while the gateway waits for the client")                         \
    LIMIT(qint64, writeStallMs, 10'000, Ms, "no byte of an answer taken by a client that does not read")             \
    LIMIT(qint64, answerPieceBytes, 256 * 1024, Bytes, "a file answer's bytes a connection holds unsent")

// Request heads, and the least rate of every request's head and body: after the grace time, at
// least minBytesPerSecond for each second past it, and for a body over each last window too, or
// the request is answered 408 and its connection closed. The connections of an I/O thread take
// turns, one request a turn.
#define TAMVELO_HEAD_LIMITS(LIMIT)                                                                                   \
    LIMIT(qsizetype, maxHeadBytes, 16 * 1024, Bytes, "request line and headers together")                            \
    LIMIT(int, maxHeaderCount, 100, Count, "headers of one request")                                                 \
    LIMIT(qint64, headMs, 10'000, Ms, "from the first byte of a request to the end of its head")                     \
    LIMIT(qint64, firstRequestMs, 5'000, Ms,                                                                         \
          "a new connection's first request must be whole within this, unless the connection is proven a signed-in " \
          "user's (a user's head within that user's and its address's shares of proven connections)")               \
    LIMIT(qint64, requestMs, 600'000, Ms, "from the first byte of a request to the end of its body")                 \
    LIMIT(int, maxHalfHeadsPerAddress, 16, Count,                                                                    \
          "heads one client address may have begun and not ended at once; a connection beginning one more is "       \
          "refused")                                                                                                 \
    LIMIT(qint64, minRateGraceMs, 5'000, Ms, "a head from its first byte, a body from the end of its head, before "  \
                                             "the least rate applies")                                               \
    LIMIT(qint64, minBytesPerSecond, 16 * 1024, Bytes, "the least a head or body brings for each second past that") \
    LIMIT(qint64, minRateWindowMs, 5'000, Ms,                                                                        \
          "past its grace a body keeps the least rate over every last window of this too (or brings all it has "     \
          "left), so bytes sent early buy no stall")                                                                 \
    LIMIT(qint64, turnReadBytes, 64 * 1024, Bytes, "what one turn of an I/O thread reads from one connection")

// Requests admitted at once (their bodies being read, waiting for a worker, or handled) and the
// bytes their bodies take, each counted in all, without a signed-in user over all addresses,
// per client address and per account: past a client's share its next request is 429, past
// everyone's 503. Body bytes are counted as they arrive, never by the length a request states.
// An address's share is small enough that sixteen addresses together take at most half of each
// whole; an upload's shares are never less than the largest upload (see storage). Each whole
// keeps a reserve that a client may take from only while what it holds of it stays light: at
// most its light share and at most the room left free after it, so that however many clients
// crowd in, one holding nothing still finds room for a small request and its body.
#define TAMVELO_REQUEST_LIMITS(LIMIT)                                                                                \
    LIMIT(int, maxRequests, 2048, Count, "requests under way in all")                                                \
    LIMIT(int, maxUnprovenRequests, 1024, Count, "requests under way without a signed-in user")                      \
    LIMIT(int, maxRequestsPerAddress, 64, Count, "requests under way of one client address")                         \
    LIMIT(int, maxRequestsPerAccount, 64, Count, "requests under way of one account")                                \
    LIMIT(qint64, bodyMemoryBytes, 256LL << 20, Bytes, "request bodies in memory in all")                            \
    LIMIT(qint64, unprovenBodyMemoryBytes, 128LL << 20, Bytes, "request bodies in memory without a signed-in user")  \
    LIMIT(qint64, bodyMemoryBytesPerAddress, 4LL << 20, Bytes, "request bodies in memory of one client address")     \
    LIMIT(qint64, bodyMemoryBytesPerAccount, 32LL << 20, Bytes, "request bodies in memory of one account")          \
    LIMIT(qint64, uploadBytes, 2048LL << 20, Bytes, "uploads under way, on disk, in all")                            \
    LIMIT(qint64, unprovenUploadBytes, 512LL << 20, Bytes, "uploads under way without a signed-in user")             \
    LIMIT(qint64, uploadBytesPerAddress, 64LL << 20, Bytes, "uploads under way of one client address")               \
    LIMIT(qint64, uploadBytesPerAccount, 512LL << 20, Bytes, "uploads under way of one account")                     \
    LIMIT(int, reservedRequests, 512, Count,                                                                         \
          "of the requests under way in all and of those without a user, kept for clients holding little of them")  \
    LIMIT(int, lightRequests, 8, Count, "what a client (its address's share, its account) holds at most to use those")  \
    LIMIT(qint64, reservedBodyMemoryBytes, 32LL << 20, Bytes,                                                        \
          "of the body memory in all and of that without a user, kept for clients holding little of it")             \
    LIMIT(qint64, lightBodyMemoryBytes, 256 * 1024, Bytes, "what a client holds at most to use that")                \
    LIMIT(qint64, reservedUploadBytes, 512LL << 20, Bytes,                                                           \
          "of the upload room in all and of that without a user, kept for clients holding little of it")             \
    LIMIT(qint64, lightUploadBytes, 64LL << 20, Bytes,                                                               \
          "what a client holds at most to use that (never less than the largest upload)")                            \
    LIMIT(qint64, uploadSyncBytes, 1LL << 20, Bytes,                                                                 \
          "an upload's body is put on disk each time this much more of it has come, and its connection reads no "    \
          "more of it meanwhile: bytes sent ahead wait in the client's socket, not in the page cache")               \
    LIMIT(qint64, tableBodyBytes, 2 * 1024 * 1024, Bytes, "the largest body of a table or procedure request")        \
    LIMIT(qint64, smallBodyBytes, 64 * 1024, Bytes, "the largest body of the other routes, uploads apart")

// The worker threads that handle whole requests. Client addresses take turns at each kind of
// work (a signed-in user's, proven sign-ins, work without a user), and the lanes of one address at
// a kind (one per account) share its turn.
#define TAMVELO_WORKER_LIMITS(LIMIT)                                                                                 \
    LIMIT(int, ioThreads, 2, Count, "I/O threads that read and write the connections")                               \
    LIMIT(int, workers, 16, Count, "worker threads that handle whole requests")                                      \
    LIMIT(int, maxWorkersPerLane, 2, Count, "workers one account, or one address's work without a user, occupies")   \
    LIMIT(int, maxWorkersPerAddress, 8, Count,                                                                       \
          "workers all lanes of one client address occupy, never more than half the processor cores (at least one)") \
    LIMIT(int, processorCores, 0, Count, "the processor cores for that bound; 0: those this process may run on")     \
    LIMIT(int, unprovenWorkerDivisor, 4, Count,                                                                      \
          "work without a signed-in user runs on at most 1/this of the workers (at least one, and no more than half " \
          "the cores), and sign-ins proven by a device token on as many again of their own")                        \
    LIMIT(int, reservedLightWorkers, 2, Count,                                                                       \
          "of each of those two shares, kept for client addresses holding little of it (always leaving one for the " \
          "rest)")                                                                                                   \
    LIMIT(double, lightWorkerStartsPerSecond, 0.25, PerSecond,                                                       \
          "an address holds little of a share while it runs nothing there and has started no more there than this " \
          "over the recent past, each job's wait for its start counting as more of it")                              \
    LIMIT(int, lightWorkerStartBurst, 2, Count, "and at once")                                                       \
    LIMIT(int, lightWorkerWaitWeight, 10, Count,                                                                     \
          "a job's wait for its start counts as this many times as long of starts (a client the workers cannot "     \
          "keep up with holds little no more)")

// Refusals an I/O thread answers itself, before any worker (no route, no valid key or token, no
// room, a head it cannot take). A refused request's connection whose client may still be
// sending ends its side after the answer and reads and drops what comes, so that the client
// reads the answer rather than a reset.
#define TAMVELO_REFUSAL_LIMITS(LIMIT)                                                                                \
    LIMIT(int, maxRefusalsInARow, 16, Count, "a connection refused this many times in a row is closed after that answer") \
    LIMIT(int, refusalsPerSecondPerAddress, 100, PerSecond,                                                          \
          "refusals answered to one client address (a second's worth at once); past them a refusal closes its "      \
          "connection without an answer")                                                                            \
    LIMIT(int, refusalsPerSecondPerIoThread, 1000, PerSecond, "refusals answered by one I/O thread, the same way")   \
    LIMIT(int, refusalReserveDivisor, 2, Count,                                                                      \
          "1/this of a thread's refusal answers is kept for client addresses refused little this second")            \
    LIMIT(int, lightRefusalsPerSecondPerAddress, 20, PerSecond,                                                      \
          "refusals of one client address (a second's worth at once) that may take from that reserve")               \
    LIMIT(qint64, lingerMs, 2'000, Ms, "how long a refused connection reads and drops what its client still sends")  \
    LIMIT(qint64, lingerBytes, 8LL << 20, Bytes, "how much it reads and drops")                                      \
    LIMIT(int, maxLingering, 64, Count,                                                                              \
          "connections lingering at once; the others close as soon as the client has acknowledged the answer")       \
    LIMIT(qint64, refusalAckMs, 1'000, Ms, "how long such a connection waits for that acknowledgement")

// Stored objects.
#define TAMVELO_STORAGE_LIMITS(LIMIT)                                                                                \
    LIMIT(qint64, maxObjectBytes, 50LL << 20, Bytes, "the largest stored object (--max-object-mb)")                   \
    LIMIT(qint64, quotaBytes, 5120LL << 20, Bytes,                                                                   \
          "what one account's stored objects take together (--storage-quota-mb); an upload or copy past it is 413")  \
    LIMIT(qint64, multipartOverheadBytes, 64 * 1024, Bytes, "what an upload's body may bring beside its object")

// The answers in flight share one budget of memory and of spill files in the data folder.
#define TAMVELO_ANSWER_LIMITS(LIMIT)                                                                                 \
    LIMIT(qint64, memoryBytes, 256LL << 20, Bytes, "memory the answers in flight hold together (--answer-memory-mb)") \
    LIMIT(qint64, diskBytes, 2048LL << 20, Bytes,                                                                    \
          "spill files of large answers together (--answer-disk-mb)")                                                \
    LIMIT(qint64, diskFloorBytes, 1024LL << 20, Bytes,                                                               \
          "no answer is spilled while its disk has less free than this (--answer-disk-floor-mb)")                    \
    LIMIT(int, shareDivisor, 4, Count, "one account, and one client address, holds at most 1/this of each")

// One answer of rows, as the hosted REST layer's maximum rows: a longer answer is cut to the
// range its Content-Range names. Large enough by default for every read the app makes (a
// library of ten thousand decks included). A longer row is refused because libpq takes in a
// whole row at once.
#define TAMVELO_ROW_LIMITS(LIMIT)                                                                                    \
    LIMIT(qint64, maxRows, 100'000, Count, "rows of one table read or procedure")                                    \
    LIMIT(qint64, maxBytes, 512LL << 20, Bytes, "bytes of those rows")                                               \
    LIMIT(qint64, maxRowBytes, 16LL << 20, Bytes, "one row; a longer one is refused rather than held")

// Realtime sockets and what they send. Sockets count as a user's from that user's first joined
// channel; past the per-user and per-address shares a socket stays unproven (its user channels
// are refused) and makes room first.
#define TAMVELO_REALTIME_LIMITS(LIMIT)                                                                               \
    LIMIT(int, maxConnections, 2'000, Count, "realtime sockets open at once")                                        \
    LIMIT(int, reservedConnections, 500, Count, "of those, kept for sockets with a signed-in user's channel")        \
    LIMIT(int, maxConnectionsPerAddress, 500, Count, "sockets of one client address; further ones are refused")      \
    LIMIT(int, maxConnectionsPerUser, 50, Count, "sockets that count as one user's")                                 \
    LIMIT(int, maxProvenPerAddress, 200, Count, "sockets of one client address that count as a user's")              \
    LIMIT(int, maxChannelsPerConnection, 100, Count, "joined and joining topics of one socket")                      \
    LIMIT(int, maxChannelsPerUser, 500, Count, "joined channels of one user over all sockets")                       \
    LIMIT(int, maxChannelsPerAddress, 2'000, Count, "joined channels of one client address over all sockets")        \
    LIMIT(qint64, maxMessageBytes, 256 * 1024, Bytes, "one client message, after reassembly")                        \
    LIMIT(double, messagesPerSecond, 100, PerSecond, "client messages of one socket; past them each is an error")    \
    LIMIT(double, messageBurst, 200, Count, "and at once")                                                           \
    LIMIT(double, addressMessagesPerSecond, 2'000, PerSecond,                                                        \
          "client messages of all sockets of one client address; past them none of its sockets is read until the "   \
          "budget has refilled (nothing is refused)")                                                                \
    LIMIT(double, addressMessageBurst, 4'000, Count, "and at once")                                                  \
    LIMIT(double, hubMessagesPerSecond, 8'000, PerSecond,                                                            \
          "client messages of all sockets together, shared by address: past all but the reserve, only light "        \
          "addresses' sockets are read until the budget has refilled (nothing is refused)")                          \
    LIMIT(double, hubMessageBurst, 16'000, Count, "and at once")                                                     \
    LIMIT(double, hubReservedMessages, 3'000, Count,                                                                 \
          "of those, kept for light addresses: none of their sockets held for the shared part, and fewer than "      \
          "lightAddressMessages read this second")                                                                   \
    LIMIT(qint64, lightAddressMessages, 20, Count, "messages read in a second below which an address counts as light") \
    LIMIT(double, refusalsPerSecondPerAddress, 100, PerSecond,                                                       \
          "refused handshakes answered to one client address (a second's worth at once); past them a refused "        \
          "socket is closed without an answer")                                                                      \
    LIMIT(double, refusalsPerSecond, 1'000, PerSecond, "refused handshakes the hub answers in all, the same way")     \
    LIMIT(double, reservedRefusals, 200, Count,                                                                      \
          "of those, kept for addresses refused fewer than lightRefusals times (net of their refill)")               \
    LIMIT(double, lightRefusals, 2, Count, "refusals below which an address may be answered from that reserve")     \
    LIMIT(double, httpBroadcastsPerSecond, 100, PerSecond, "broadcasts sent over HTTP per user (or client address)") \
    LIMIT(double, httpBroadcastBurst, 200, Count, "and at once")                                                     \
    LIMIT(qint64, maxQueuedBytes, 1024 * 1024, Bytes, "waiting for one slow subscriber before it is dropped")        \
    LIMIT(qint64, idleMs, 60'000, Ms, "no message (heartbeats included) for this long ends a socket")                \
    LIMIT(qsizetype, maxWaitingChanges, 10'000, Count, "captured row changes waiting for their visibility; more are dropped") \
    LIMIT(qint64, maxChangeRowBytes, 1024 * 1024, Bytes,                                                             \
          "a change whose row (or old row) is larger comes with its short values only, as the hosted service's")     \
    LIMIT(int, joinCheckers, 4, Count,                                                                               \
          "checkers, each on its own database connection, deciding joins that need the database")                    \
    LIMIT(int, maxPendingChecksPerAddress, 100, Count, "joins waiting for their check from one client address")      \
    LIMIT(int, maxPendingChecksPerUser, 50, Count, "joins waiting for their check of one user")                      \
    LIMIT(int, maxPendingChecks, 1'000, Count, "joins waiting for their check in all; past these a join is refused")  \
    LIMIT(int, reservedPendingChecks, 200, Count,                                                                    \
          "of those, kept for client addresses with fewer than lightPendingChecks waiting, so that the next "        \
          "client's join is checked")                                                                                \
    LIMIT(int, lightPendingChecks, 2, Count, "joins waiting for their check below which an address may use the reserve")

// Sign-ins, sign-ups, code exchanges, refreshes and wrong passwords; past them the answer is 429.
// The wrong-password budgets count only clients without a device token for the account.
#define TAMVELO_AUTH_LIMITS(LIMIT)                                                                                   \
    LIMIT(double, addressGrantsPerSecond, 20, PerSecond,                                                             \
          "sign-ins, sign-ups, code exchanges and token refreshes from one client address")                          \
    LIMIT(double, addressGrantBurst, 200, Count, "and at once")                                                      \
    LIMIT(double, wrongPasswordsPerSecond, 0.1, PerSecond,                                                           \
          "wrong passwords from one client address over all e-mails, and at one account from all addresses")         \
    LIMIT(double, wrongPasswordBurst, 100, Count, "and at once, each")                                               \
    LIMIT(int, freeWrongPasswords, 5, Count,                                                                         \
          "wrong passwords in a row of one e-mail (or one device token) from one address before each further "       \
          "attempt waits, twice as long after every failure")                                                        \
    LIMIT(double, provenSignInsPerSecond, 0.05, PerSecond,                                                           \
          "sign-ins of one account that its device token proves and that run as its own work; past them its "      \
          "sign-ins run as work without a user (a known device signs in rarely)")                                    \
    LIMIT(double, provenSignInBurst, 3, Count, "and at once")                                                        \
    LIMIT(double, sessionRefreshesPerSecond, 2, PerSecond, "token refreshes of one sign-in session")                 \
    LIMIT(double, sessionRefreshBurst, 20, Count, "and at once")                                                     \
    LIMIT(double, signUpsPerSecond, 20, PerSecond,                                                                   \
          "new accounts over all clients (--sign-ups-per-second changes it and the burst in proportion)")            \
    LIMIT(double, signUpBurst, 100, Count, "and at once")                                                            \
    LIMIT(int, newcomerSignUpDivisor, 2, Count,                                                                      \
          "addresses that made an account lately leave 1/this of that burst to the others")                          \
    LIMIT(double, newcomerSeconds, 60, Seconds, "how long after making an account an address counts as having made one") \
    LIMIT(double, addressSignUpsPerSecond, 5, PerSecond, "new accounts from one client address")                     \
    LIMIT(double, addressSignUpBurst, 50, Count, "and at once")                                                      \
    LIMIT(qint64, refreshReuseSeconds, 10, Seconds,                                                                  \
          "a just-rotated refresh token still gets the session, for refreshes that race (--refresh-reuse-seconds)")  \
    LIMIT(int, keptRotations, 20, Count,                                                                             \
          "rotated refresh tokens a session keeps: a copy of one coming back ends the session")                      \
    LIMIT(int, maxSessionsPerUser, 50, Count, "sign-in sessions of one account; a new one ends the least recently used")

// Wrong pairing codes of remote control, within one window: past any of these a code pairs only
// with the caller's own sessions until the window has passed. No wrong code ends anyone's code.
#define TAMVELO_PAIRING_LIMITS(LIMIT)                                                                                \
    LIMIT(int, maxFailuresPerAccount, 10, Count, "wrong codes of one account")                                       \
    LIMIT(int, maxFailuresPerAddress, 20, Count, "wrong codes from one client address")                              \
    LIMIT(int, maxFailures, 120, Count, "wrong codes from everyone together")                                        \
    LIMIT(int, failureWindowSeconds, 15 * 60, Seconds, "the window")

#define TAMVELO_LIMIT_FIELD(type, field, value, unit, what) type field = value;

// The HTTP gate's limits (HttpServer and its parts, and the gate's body caps).
struct HttpLimits {
    TAMVELO_CONNECTION_LIMITS(TAMVELO_LIMIT_FIELD)
    TAMVELO_HEAD_LIMITS(TAMVELO_LIMIT_FIELD)
    TAMVELO_REQUEST_LIMITS(TAMVELO_LIMIT_FIELD)
    TAMVELO_WORKER_LIMITS(TAMVELO_LIMIT_FIELD)
    TAMVELO_REFUSAL_LIMITS(TAMVELO_LIMIT_FIELD)
};
struct StorageLimits {
    TAMVELO_STORAGE_LIMITS(TAMVELO_LIMIT_FIELD)
};
struct AnswerBudgetLimits {
    TAMVELO_ANSWER_LIMITS(TAMVELO_LIMIT_FIELD)
};
struct RestLimits {
    TAMVELO_ROW_LIMITS(TAMVELO_LIMIT_FIELD)
};
struct RealtimeLimits {
    TAMVELO_REALTIME_LIMITS(TAMVELO_LIMIT_FIELD)
};
struct AuthLimits {
    TAMVELO_AUTH_LIMITS(TAMVELO_LIMIT_FIELD)
};

struct PairingLimits {
    TAMVELO_PAIRING_LIMITS(TAMVELO_LIMIT_FIELD)
};

struct GatewayLimits {
    HttpLimits http;
    StorageLimits storage;
    AnswerBudgetLimits answers;
    RestLimits rest;
    RealtimeLimits realtime;
    AuthLimits auth;
    PairingLimits pairing;
};

// The whole set in words, a heading for each group and one line for each limit, as --help
// prints it.
QStringList describeLimits(const GatewayLimits& limits);

}  // namespace tamvelo::backend
