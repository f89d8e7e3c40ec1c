#pragma once
#include "Platform/Lifetime.h"
// The audience side of a shared deck's page: a viewer session of its own, joined by the deck's
// id as the device type "macos" and left from the page, shown in the page and nowhere else.
// When the page goes, the session is left (once a join still running has ended) and this
// object deletes itself. A press while a join or leave runs, or a join while joined, does
// nothing. GUI thread.
#include <QObject>
#include <QString>

namespace tamvelo {

class BackendClient;
class ViewerSessionService;

class SharedDeckAudience final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isJoined READ isJoined NOTIFY changed)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY changed)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)  // empty when there is none
public:
    // `client` outlives this object; it serves `page` and lives past it until the leave ends.
    SharedDeckAudience(BackendClient& client, QObject& page, QObject* parent = nullptr);

    bool isJoined() const;
    qint64 currentSlide() const;
    qint64 totalSlides() const;
    QString error() const;

    Q_INVOKABLE void join(const QString& presentationId);
    Q_INVOKABLE void leave();

signals:
    void changed();

private:
    void pageGone();
    void settle();
    void leaveAndDelete();

    ViewerSessionService* m_session;  // a child
    bool m_busy = false;
    bool m_pageGone = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
