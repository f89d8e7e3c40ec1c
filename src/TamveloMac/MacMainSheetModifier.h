#pragma once
// The main window's modal surfaces' own logic: the session-code popover's copy action, which
// puts the audience's link to the presenter's live session on the clipboard. The code is
// checked before it goes into the address, so that whatever the session row holds cannot
// change the link's host or path. GUI thread.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tamvelo {

class MacMainSheetModifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sessionCode READ sessionCodeText NOTIFY sessionCodeChanged)
public:
    // The product's web host of session links; one the deep-link router trusts.
    static constexpr auto sessionLinkHost = "tamvelo.app";

    // `presenterSessionCode` reads the window's open live session's code.
    explicit MacMainSheetModifier(std::function<std::optional<QString>()> presenterSessionCode, QObject* parent = nullptr);

    // "https://<host>/s/<code>"; none for a code that is not six letters or digits.
    static std::optional<QString> sessionLink(const QString& code);
    // Copies the link of the open session; copies nothing without a session or a valid code.
    Q_INVOKABLE bool copySessionLink();
    // The code the popover shows; empty without a session.
    QString sessionCodeText() const;

signals:
    // The window's session changed; bindings read the code again.
    void sessionCodeChanged();

private:
    std::function<std::optional<QString>()> m_code;
};

}  // namespace tamvelo
