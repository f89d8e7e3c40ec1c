#pragma once
#include "Platform/Lifetime.h"
// The join-session sheet's state: the code as typed (never rewritten), whether a join this
// sheet started is running, and the failure text shown under the field. The code is checked
// upper-cased against the backend's code alphabet; a join sends it upper-cased with the
// device type "macos". The sheet closes itself when the viewer service reports the user as
// joined. Each presentation of the sheet starts again through appear(). GUI thread.
#include <QObject>
#include <QString>
#include <optional>

namespace tamvelo {

class ViewerSessionService;

class MacJoinSessionSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool isJoining READ isJoining NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed)
public:
    explicit MacJoinSessionSheetModel(ViewerSessionService& viewer, QObject* parent = nullptr);

    // Six characters, each a digit 2-9 or a capital letter other than I and O.
    static bool isValidSessionCode(const QString& code);

    const QString& code() const { return m_code; }
    void setCode(const QString& code);
    bool isJoining() const { return m_isJoining; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool canJoin() const { return isValidSessionCode(m_code.toUpper()) && !m_isJoining; }

    // The sheet was presented: fresh state, the field filled with `initialCode` when given.
    Q_INVOKABLE void appear(const QString& initialCode);
    // The Join button and Return: nothing unless the code is valid and no join is running.
    Q_INVOKABLE void join();

signals:
    void changed();
    // The user joined: the sheet closes.
    void dismissRequested();

private:
    void viewerChanged();
    // The text for the service's last failure as this sheet says it.
    QString failureText() const;

    ViewerSessionService& m_viewer;
    QString m_code;
    bool m_isJoining = false;
    std::optional<QString> m_errorMessage;
    QString m_lastServiceError;
    bool m_wasJoined = false;
    int m_generation = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
