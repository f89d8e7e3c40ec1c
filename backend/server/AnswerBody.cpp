#include "AnswerBody.h"

#include <QDir>
#include <QTemporaryFile>

namespace tamvelo::backend {

namespace {

// Budget is taken in steps, not per row: a few calls per answer instead of one per row.
qint64 stepOf(AnswerBudget::Kind kind) {
    return kind == AnswerBudget::Kind::Memory ? 64 * 1024 : 1024 * 1024;
}

}  // namespace

AnswerBody::AnswerBody(QString folder, std::shared_ptr<AnswerBudget::Claim> claim)
    : m_folder(std::move(folder)), m_claim(std::move(claim)) {}

AnswerBody::~AnswerBody() {
    if (m_file) QFile::remove(m_file->fileName());
}

bool AnswerBody::reserve(AnswerBudget::Kind kind, qint64 bytes) {
    qint64& reserved = m_reserved[int(kind)];
    if (!m_claim || bytes <= reserved) return true;
    const qint64 step = stepOf(kind);
    const qint64 more = (bytes - reserved + step - 1) / step * step;
    if (!m_claim->take(kind, more)) return false;
    reserved += more;
    return true;
}

void AnswerBody::fail(bool spent) {
    m_failed = true;
    m_spent = spent;
    m_memory = QByteArray();
    if (m_file) {
        m_file->close();
        QFile::remove(m_file->fileName());
        m_file.reset();
    }
    // What the budget lent goes back at once: nothing of this body will be sent.
    if (m_claim) {
        m_claim->giveBack(AnswerBudget::Kind::Memory, m_reserved[0]);
        m_claim->giveBack(AnswerBudget::Kind::Disk, m_reserved[1]);
    }
    m_reserved[0] = m_reserved[1] = 0;
}

void AnswerBody::append(QByteArrayView bytes) {
    if (m_failed || bytes.isEmpty()) return;
    m_size += bytes.size();
    if (!m_file && m_memory.size() + bytes.size() <= kMemoryBytes) {
        if (!reserve(AnswerBudget::Kind::Memory, m_size)) return fail(true);
        m_memory.append(bytes);
        return;
    }
    if (!reserve(AnswerBudget::Kind::Disk, m_size)) return fail(true);
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>((m_folder.isEmpty() ? QDir::tempPath() : m_folder) + QLatin1Char('/') +
                                                     QLatin1String(kFilePrefix) + QStringLiteral("XXXXXX"));
        file->setAutoRemove(false);
        const bool opened = file->open();
        if (opened) m_file = std::move(file);
        if (!opened || m_file->write(m_memory) != m_memory.size()) return fail(false);
        m_memory = QByteArray();
        if (m_claim) m_claim->giveBack(AnswerBudget::Kind::Memory, m_reserved[0]);
        m_reserved[0] = 0;
    }
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) fail(false);
}

bool AnswerBody::finish() {
    if (m_failed) return false;
    if (m_finished || !m_file) return true;
    const bool written = m_file->flush();
    m_file->close();
    if (!written) {
        fail(false);
        return false;
    }
    m_finished = true;
    return true;
}

bool AnswerBody::moveInto(HttpReply& reply) {
    if (!finish()) return false;
    reply.hold = m_claim;
    if (!m_file) {
        reply.body = std::move(m_memory);
        return true;
    }
    reply.body.clear();
    reply.bodyFile = m_file->fileName();
    reply.fileOffset = 0;
    reply.fileLength = m_size;
    reply.removeBodyFile = true;
    m_file.reset();  // the reply removes it now
    return true;
}

void AnswerBody::spool(HttpReply& reply, const QString& folder) {
    if (reply.body.size() <= kMemoryBytes || !reply.bodyFile.isEmpty()) return;
    AnswerBody body(folder);
    body.append(reply.body);
    // When it cannot be stored, it is sent from memory.
    body.moveInto(reply);
}

}  // namespace tamvelo::backend
