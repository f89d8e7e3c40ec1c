#pragma once
// A client's network that can keep one procedure's answer back: the backend has done the work
// and answered, but the client hears of it only when the test lets the answer through, so that
// the test can change things in between.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace tamvelo::test {

// The answer of `inner`, handed on whole once it has arrived and been let through.
class HeldReply final : public QNetworkReply {
public:
    explicit HeldReply(QNetworkReply* inner) : m_inner(inner) {
        inner->setParent(this);
        setRequest(inner->request());
        setOperation(inner->operation());
        setUrl(inner->url());
        connect(inner, &QNetworkReply::finished, this, [this] {
            m_arrived = true;
            handOn();
        });
    }
    bool hasArrived() const { return m_arrived; }
    void letThrough() {
        m_letThrough = true;
        handOn();
    }
    void abort() override { m_inner->abort(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_read);
        std::memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    void handOn() {
        if (!m_arrived || !m_letThrough || isFinished()) return;
        m_body = m_inner->readAll();
        for (const auto& [name, value] : m_inner->rawHeaderPairs()) setRawHeader(name, value);
        for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute})
            setAttribute(attribute, m_inner->attribute(attribute));
        if (m_inner->error() != NoError) setError(m_inner->error(), m_inner->errorString());
        open(ReadOnly | Unbuffered);
        setFinished(true);
        emit metaDataChanged();
        emit readyRead();
        if (error() != NoError) emit errorOccurred(error());
        emit finished();
    }

    QNetworkReply* m_inner;
    QByteArray m_body;
    qint64 m_read = 0;
    bool m_arrived = false;
    bool m_letThrough = false;
};

class HeldAnswerNetwork final : public QNetworkAccessManager {
public:
    // The next call of the procedure `name` is held; every other request passes as usual.
    void holdNext(QString name) { m_procedure = std::move(name); }
    bool holdsArrivedAnswer() const { return m_held && m_held->hasArrived(); }
    void letThrough() {
        if (m_held) m_held->letThrough();
        m_held = nullptr;
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, data);
        if (m_procedure.isEmpty() || !request.url().path().endsWith(QStringLiteral("/rpc/") + m_procedure)) return reply;
        m_procedure.clear();
        auto* held = new HeldReply(reply);
        m_held = held;
        return held;
    }

private:
    QString m_procedure;
    QPointer<HeldReply> m_held;
};

}  // namespace tamvelo::test
