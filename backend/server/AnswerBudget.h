#pragma once
// What the answers in flight may hold together: memory for the small ones and disk for the
// files of the large ones, from the moment they are made until their last byte is sent. Each
// account and each client address may hold only a share of either, so one user cannot spend
// everyone's; a spill file is never written when the disk would keep less than its floor free.
// Shared by all worker threads.
#include "GatewayLimits.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace tamvelo::backend {

class AnswerBudget {
public:
    enum class Kind { Memory, Disk };
    // The free bytes of the disk holding a folder; the real disk's when not given.
    using FreeBytes = std::function<qint64(const QString& folder)>;

    // Spill files go to `folder`; empty: the system's temporary folder.
    explicit AnswerBudget(AnswerBudgetLimits limits = {}, QString folder = {}, FreeBytes freeBytes = {});

    // One answer's part of the budget; what it holds goes back when the last copy goes.
    class Claim {
    public:
        Claim(AnswerBudget& budget, QByteArray account, QByteArray address)
            : m_budget(budget), m_account(std::move(account)), m_address(std::move(address)) {}
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        // Takes `bytes` more; false (and nothing taken) when a budget or a share is spent.
        bool take(Kind kind, qint64 bytes);
        void giveBack(Kind kind, qint64 bytes);
        const QString& folder() const { return m_budget.m_folder; }

    private:
        AnswerBudget& m_budget;
        QByteArray m_account;  // empty: no account
        QByteArray m_address;
        qint64 m_held[2] = {0, 0};
    };
    // `account`: the caller's user id, empty without one; `address`: the client's address.
    std::shared_ptr<Claim> claim(const QByteArray& account, const QByteArray& address);

    qint64 inUse(Kind kind) const;
    const AnswerBudgetLimits& limits() const { return m_limits; }
    const QString& folder() const { return m_folder; }

private:
    struct Usage {
        qint64 total = 0;
        QHash<QByteArray, qint64> byKey;  // accounts and addresses, told apart by a prefix
    };
    bool take(Kind kind, const QByteArray& account, const QByteArray& address, qint64 bytes);
    void giveBack(Kind kind, const QByteArray& account, const QByteArray& address, qint64 bytes);

    AnswerBudgetLimits m_limits;
    QString m_folder;
    FreeBytes m_freeBytes;
    mutable std::mutex m_mutex;
    Usage m_usage[2];
};

}  // namespace tamvelo::backend
