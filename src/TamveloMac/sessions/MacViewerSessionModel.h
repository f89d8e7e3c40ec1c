#pragma once
#include "Platform/Lifetime.h"
// What the viewer's pane shows while the user follows someone else's live session: the deck's
// name, the presenter's slide, whether the session ended, and the own hand (the hand area is
// "none" once the session ended or while it offers no hand raising, "closed" while the
// presenter closed it, "raised" while the own hand is up, else "button"). The raise-hand sheet's question and its
// shown flag live here so that a failed raise keeps both. Leaving is the owner's business
// (`onLeave`): this model starts and stops no subscription. GUI thread.
#include <QObject>
#include <QString>
#include <functional>

namespace tamvelo {

class HandRaisingService;
class ViewerSessionService;

class MacViewerSessionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isJoined READ isJoined NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY changed)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY changed)
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY changed)
    Q_PROPERTY(QString handArea READ handArea NOTIFY changed)
    Q_PROPERTY(qint64 myPosition READ myPosition NOTIFY changed)
    Q_PROPERTY(bool handAcknowledged READ handAcknowledged NOTIFY changed)  // the presenter saw the own hand
    Q_PROPERTY(QString queuePositionText READ queuePositionText NOTIFY changed)
    Q_PROPERTY(bool isRaisingHand READ isRaisingHand NOTIFY changed)
    Q_PROPERTY(bool isLoweringHand READ isLoweringHand NOTIFY changed)
    Q_PROPERTY(bool questionsAllowed READ questionsAllowed NOTIFY changed)
    Q_PROPERTY(bool showRaiseHandSheet READ showRaiseHandSheet WRITE setShowRaiseHandSheet NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
public:
    MacViewerSessionModel(ViewerSessionService& viewer, HandRaisingService& hands, std::function<void()> onLeave,
                          QObject* parent = nullptr);

    // The hand area for the published state, as described above.
    static QString handAreaFor(bool sessionEnded, bool handRaisingEnabled, bool handRaisingOpen, bool myHandRaised);

    bool isJoined() const;
    QString displayName() const;
    qint64 currentSlide() const;
    qint64 totalSlides() const;
    bool sessionEnded() const;
    QString handArea() const;
    qint64 myPosition() const;
    bool handAcknowledged() const;
    QString queuePositionText() const;
    bool isRaisingHand() const;
    bool isLoweringHand() const;
    bool questionsAllowed() const;
    bool showRaiseHandSheet() const { return m_showRaiseHandSheet; }
    void setShowRaiseHandSheet(bool value);
    const QString& question() const { return m_question; }
    void setQuestion(const QString& value);

    // The Raise-hand button: asks for a question when the session takes them, else raises at once.
    Q_INVOKABLE void raiseHandPressed();
    // The sheet's Raise: sends the question as typed (none when empty); closes the sheet and
    // clears the question only when the raise went through.
    Q_INVOKABLE void raiseFromSheet();
    Q_INVOKABLE void cancelRaiseSheet();
    Q_INVOKABLE void lowerHand();
    // The leave confirmation's destructive action.
    Q_INVOKABLE void leave();

signals:
    void changed();

private:
    void raise(std::optional<QString> question, bool fromSheet);

    ViewerSessionService& m_viewer;
    HandRaisingService& m_hands;
    std::function<void()> m_onLeave;
    bool m_showRaiseHandSheet = false;
    QString m_question;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
