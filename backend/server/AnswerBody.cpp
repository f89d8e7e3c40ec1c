#include "AnswerBody.h"

#include <QDir>
#include <QTemporaryFile>

namespace tamvelo::backend {

AnswerBody::AnswerBody(QString folder) : m_folder(std::move(folder)) {}

AnswerBody::~AnswerBody() {
    if (m_file) QFile::remove(m_file->fileName());
}

void AnswerBody::append(QByteArrayView bytes) {
    if (m_failed || bytes.isEmpty()) return;
    m_size += bytes.size();
    if (!m_file && m_memory.size() + bytes.size() <= kMemoryBytes) {
        m_memory.append(bytes);
        return;
    }
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>((m_folder.isEmpty() ? QDir::tempPath() : m_folder) + QLatin1Char('/') +
                                                     QLatin1String(kFilePrefix) + QStringLiteral("XXXXXX"));
        file->setAutoRemove(false);
        const bool opened = file->open();
        if (opened) m_file = std::move(file);
        if (!opened || m_file->write(m_memory) != m_memory.size()) {
            m_failed = true;
            return;
        }
        m_memory = QByteArray();
    }
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) m_failed = true;
}

bool AnswerBody::moveInto(HttpReply& reply) {
    if (m_failed) return false;
    if (!m_file) {
        reply.body = std::move(m_memory);
        return true;
    }
    const bool written = m_file->flush();
    m_file->close();
    if (!written) {
        m_failed = true;
        return false;  // the destructor removes the file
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
