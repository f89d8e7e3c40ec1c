#pragma once
// The session-code popover's state: the presenter's code as single characters, the audience's
// join link (also the QR code's text), the viewer count line and the copy button's two-second
// "copied" look. Each press copies and starts its own reset; the first reset to come ends the
// look. Time goes through the clock. GUI thread.
#include "Platform/Clock.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tamvelo {

class SessionCodeOverlayModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList codeCharacters READ codeCharacters NOTIFY changed)
    Q_PROPERTY(QString joinLink READ joinLinkText NOTIFY changed)
    Q_PROPERTY(qint64 viewerCount READ viewerCount NOTIFY changed)
    Q_PROPERTY(QString viewerCountText READ viewerCountText NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
public:
    struct Sources {
        std::function<std::optional<QString>()> sessionCode;  // the presenter's open session's
        std::function<qint64()> viewerCount;
    };
    static constexpr std::chrono::seconds kCopiedDuration{2};

    // "https://<host>/s/<code>"; none for a code that is not six letters or digits, so that
    // whatever the session row holds cannot change the link's host or path.
    static std::optional<QString> sessionLink(const QString& code);

    SessionCodeOverlayModel(Sources sources, Clock& clock, QObject* parent = nullptr);
    ~SessionCodeOverlayModel() override;

    QStringList codeCharacters() const;
    // Empty while there is no code the link can carry.
    QString joinLinkText() const;
    qint64 viewerCount() const { return m_sources.viewerCount ? m_sources.viewerCount() : 0; }
    // Empty for no viewers; the singular or plural text otherwise.
    QString viewerCountText() const;
    bool copied() const { return m_copied; }

    // The popover was opened: the copied look starts off.
    Q_INVOKABLE void appear();
    // Copies the join link; with no code, copies nothing and stays as it is.
    Q_INVOKABLE bool copyLink();

public slots:
    // The session, its code or its viewers changed.
    void refresh() { emit changed(); }

signals:
    void changed();
    void linkCopied();

private:
    void cancelResets();

    Sources m_sources;
    Clock& m_clock;
    bool m_copied = false;
    std::vector<Clock::TimerId> m_resets;
};

}  // namespace tamvelo
