#pragma once
// An answer's body as it is made: in memory while small, then in a file of the answer folder
// (removed once the answer is open for sending), so a large answer is never held whole in
// memory, nor twice. With a claim on the answer budget, what it holds is counted there until
// the answer is sent; a refusal of the budget leaves the body incomplete and `spent()`.
#include "AnswerBudget.h"
#include "GatewayRequest.h"

#include <QString>
#include <memory>

class QFile;

namespace tamvelo::backend {

class AnswerBody {
public:
    static constexpr qint64 kMemoryBytes = 1024 * 1024;
    // What such files are named; left by a crash, they go when the gateway starts.
    static constexpr auto kFilePrefix = ".answer-";

    // `folder` empty: the system's temporary folder. Without a claim nothing is counted.
    explicit AnswerBody(QString folder, std::shared_ptr<AnswerBudget::Claim> claim = {});
    ~AnswerBody();
    AnswerBody(const AnswerBody&) = delete;
    AnswerBody& operator=(const AnswerBody&) = delete;

    void append(QByteArrayView bytes);
    qint64 size() const { return m_size; }
    // Whether the body is incomplete: a write to the file failed, or the budget was spent.
    bool failed() const { return m_failed; }
    bool spent() const { return m_spent; }
    // Makes the body whole, its file written out; false when it could not be stored whole.
    // After it, nothing but handing the body on is left to fail.
    bool finish();
    // Hands the body (and its claim) to `reply`: in memory, or as its file to send and remove;
    // false (and `reply` untouched) when the body could not be stored whole.
    bool moveInto(HttpReply& reply);

    // Moves a large body already made in memory into a file; keeps it in memory when that fails.
    static void spool(HttpReply& reply, const QString& folder);

private:
    // Holds at least `bytes` of `kind` on the claim; false when the budget refuses.
    bool reserve(AnswerBudget::Kind kind, qint64 bytes);
    void fail(bool spent);

    QString m_folder;
    std::shared_ptr<AnswerBudget::Claim> m_claim;
    qint64 m_reserved[2] = {0, 0};
    QByteArray m_memory;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    bool m_failed = false;
    bool m_spent = false;
    bool m_finished = false;
};

}  // namespace tamvelo::backend
