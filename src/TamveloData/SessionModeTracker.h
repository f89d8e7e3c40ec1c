#pragma once
// Whether the application is in session mode and for which presentation. One per
// application; the root state ends session mode when the signed-in user goes away. Every
// write announces itself, even one that does not change the value. GUI thread.
#include "Platform/Log.h"
#include "TamveloDomain/TamveloPresentation.h"

#include <QObject>
#include <optional>

namespace tamvelo {

class SessionModeTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isInSessionMode READ isInSessionMode NOTIFY sessionPresentationChanged)
    Q_PROPERTY(QString presentationName READ presentationName NOTIFY sessionPresentationChanged)

public:
    explicit SessionModeTracker(QObject* parent = nullptr);

    const std::optional<TamveloPresentation>& sessionPresentation() const { return m_sessionPresentation; }
    bool isInSessionMode() const { return m_sessionPresentation.has_value(); }
    QString presentationName() const { return m_sessionPresentation ? m_sessionPresentation->name : QString(); }

    void startSessionMode(const TamveloPresentation& presentation);
    void replaceSessionPresentation(const TamveloPresentation& presentation);
    // Harmless outside session mode (still logged and announced).
    Q_INVOKABLE void endSessionMode();

signals:
    void sessionPresentationChanged();

private:
    void setSessionPresentation(std::optional<TamveloPresentation> presentation);

    std::optional<TamveloPresentation> m_sessionPresentation;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("SessionMode")};
};

}  // namespace tamvelo
