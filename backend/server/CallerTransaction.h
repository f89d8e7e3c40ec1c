#pragma once
// A transaction that runs as the caller: the token's role becomes the session role and the
// user id and claims become settings that auth.uid() and row-level security policies read.
#include "PgConnection.h"

namespace tamvelo::backend {

struct Caller;

class CallerTransaction {
public:
    CallerTransaction(PgConnection& connection, const Caller& caller);
    // One statement as the caller in its own transaction, in a single round trip. For reads
    // only: a lost connection makes it run once more. `readOnly`: the transaction may not
    // write at all (a table read may, where a policy notes what was read).
    static PgResult runOnce(PgConnection& connection, const Caller& caller, const QByteArray& sql,
                            const std::vector<PgParam>& params, bool readOnly = false);
    // The same for several reads, which see one snapshot; their results in order.
    // `requestQuery` becomes the setting "request.query" that policies may read.
    static std::vector<PgResult> readAll(PgConnection& connection, const Caller& caller,
                                         const std::vector<PgConnection::Statement>& statements,
                                         const QByteArray& requestQuery = {}, bool readOnly = false);
    void commit() { m_transaction.commit(); }

private:
    PgTransaction m_transaction;
};

}  // namespace tamvelo::backend
