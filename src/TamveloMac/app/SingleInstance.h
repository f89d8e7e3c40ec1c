#pragma once
// One running instance per user: the first process listens on a local socket in the user's
// private runtime folder; a later one hands its links (possibly none: "come forward") to it
// and ends. The folder must be the user's alone, and both ends check that the other is a
// process of the same user; a message is bounded in size and in the number of links. GUI thread.
#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;

namespace tamvelo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr qsizetype kMaxLinks = 16;

    // `socketPath` empty: "tamvelo.socket" in the user's private runtime folder.
    explicit SingleInstance(QString socketPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to hand `links` to a running instance; true when one took them (this process
    // should then end). Otherwise starts listening and returns false.
    bool forwardOrListen(const QStringList& links, int timeoutMs = 2000);
    bool isListening() const;
    const QString& socketPath() const { return m_socketPath; }

    // Empty when no private folder can be had: the instance then neither forwards nor listens.
    static QString defaultSocketPath();
    // Whether the socket's folder is this user's alone.
    static bool isTrustedPath(const QString& socketPath);
    // The message a later instance sends: one link per line, then an empty line.
    static QByteArray encode(const QStringList& links);
    // The links of a message; invalid ones and any beyond the limit are left out.
    static QList<QUrl> decode(const QByteArray& message);

signals:
    // Another instance was started; `links` may be empty.
    void activated(const QList<QUrl>& links);

private:
    void acceptConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace tamvelo
