#pragma once
// An answer's body as it is made: in memory while small, then in a file of the answer folder
// (removed once the answer is open for sending), so a large answer is never held whole in
// memory, nor twice.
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

    // `folder` empty: the system's temporary folder.
    explicit AnswerBody(QString folder);
    ~AnswerBody();
    AnswerBody(const AnswerBody&) = delete;
    AnswerBody& operator=(const AnswerBody&) = delete;

    void append(QByteArrayView bytes);
    qint64 size() const { return m_size; }
    // Whether a write to the file failed: the body is then incomplete.
    bool failed() const { return m_failed; }
    // Hands the body to `reply`: in memory, or as its file to send and remove; false (and
    // `reply` untouched) when the body could not be stored whole.
    bool moveInto(HttpReply& reply);

    // Moves a large body already made in memory into a file; keeps it in memory when that fails.
    static void spool(HttpReply& reply, const QString& folder);

private:
    QString m_folder;
    QByteArray m_memory;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    bool m_failed = false;
};

}  // namespace tamvelo::backend
