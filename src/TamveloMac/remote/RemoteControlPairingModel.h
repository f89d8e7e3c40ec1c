#pragma once
// The remote-control pairing sheet's state over the window's remote-control coordinator
// (made when the sheet is first shown): the status, the pairing code as single characters,
// the smart-glasses address that carries the code, the expiry countdown and the paired-since
// text on a clock read once a second, the copy button's two-second look, and the session's
// control grants as rows with the actions that fit each. Every button is one coordinator
// operation, started as pressed; the sheet follows the coordinator's status. GUI thread.
#include "Platform/Clock.h"
#include "TamveloData/PresentationControlGrantStatusDTO.h"
#include "TamveloMac/remote/PresenterContentPickerModel.h"

#include <QDateTime>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class MacMainRemoteControl;
class RemoteControlCoordinator;

class RemoteControlPairingModel : public QObject {
    Q_OBJECT
    // "idle", "starting", "active", "paired", "revoking" or "error".
    Q_PROPERTY(QString statusName READ statusName NOTIFY changed)
    Q_PROPERTY(QStringList codeCharacters READ codeCharacters NOTIFY changed)
    Q_PROPERTY(QString pairingCode READ pairingCode NOTIFY changed)
    Q_PROPERTY(QString glassesPairingURL READ glassesPairingURLText NOTIFY changed)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
    // The line under the code: how long it stays valid, or that it has expired.
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(bool isExpired READ isExpired NOTIFY changed)
    Q_PROPERTY(QString pairedElapsedText READ pairedElapsedTextNow NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString grantErrorMessage READ grantErrorMessage NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(QVariantList grants READ grants NOTIFY changed)
    // The presenter-content card, made on first read.
    Q_PROPERTY(tamvelo::PresenterContentPickerModel* presenterContent READ presenterContent CONSTANT)
    // The pacing sections the remotes are paced by: their ids in order (an equal list keeps the
    // editor's rows, and so a field being typed in), and each as an editor row.
    Q_PROPERTY(QStringList sectionIds READ sectionIds NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
public:
    struct Sources {
        MacMainRemoteControl& remote;
        QString glassesAppURL;
        std::function<std::optional<QUuid>()> liveSessionId;  // the presenter's open live session
    };
    static constexpr std::chrono::seconds kCopiedDuration{2};

    RemoteControlPairingModel(Sources sources, Clock& clock, QObject* parent = nullptr);
    ~RemoteControlPairingModel() override;

    // The glasses app's address with "code=<code>" appended to its query (existing items stay
    // in front); the address unchanged when it does not parse.
    static QString glassesPairingURL(const QString& appURL, const QString& code);
    // "mm:ss" of the whole seconds left, minutes not wrapped; none once nothing is left.
    static std::optional<QString> expiryCountdown(const QDateTime& expiresAt, const QDateTime& now);
    // "n sec ago" up to 59 s, then whole minutes; a start in the future counts as 0 s.
    static QString pairedElapsedText(const QDateTime& since, const QDateTime& now);
    // One grant as its row: id, symbol, isActive, name, statusText and actions ("pending":
    // approve and deny; "active": take back; "inactive": revoke; "none" for the device place
    // that no device has taken yet).
    static QVariantMap grantRow(const PresentationControlGrantStatusDTO& grant);

    QString statusName() const;
    QStringList codeCharacters() const;
    QString pairingCode() const;
    QString glassesPairingURLText() const { return glassesPairingURL(m_sources.glassesAppURL, pairingCode()); }
    QString countdownText() const;
    QString expiryText() const;
    bool isExpired() const;
    QString pairedElapsedTextNow() const;
    QString errorMessage() const;
    // The last failed grant action, shown under the controllers while the session goes on.
    QString grantErrorMessage() const;
    bool copied() const { return m_copied; }
    QVariantList grants() const;
    PresenterContentPickerModel* presenterContent() const;
    QVariantList sections() const;
    QStringList sectionIds() const;
    // The row of the section with that id (SectionPacingEditing::row); empty when there is none.
    Q_INVOKABLE QVariantMap sectionRow(const QString& id) const;

    // The sheet was presented: the coordinator exists from now on, the clock ticks each second.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void startSession();
    Q_INVOKABLE void endSession();
    // The error panel's button: revoke whatever is left, then start again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE bool copyCode();
    Q_INVOKABLE void approve(const QString& grantId);
    Q_INVOKABLE void deny(const QString& grantId);
    Q_INVOKABLE void takeBack(const QString& grantId);
    Q_INVOKABLE void revokeGrant(const QString& grantId);
    // The section pacing editor: each change replaces the coordinator's whole list at once.
    Q_INVOKABLE void addSection();
    Q_INVOKABLE void setSectionTitle(const QString& id, const QString& title);
    Q_INVOKABLE void setSectionStart(const QString& id, qint64 slide);
    Q_INVOKABLE void setSectionEnd(const QString& id, qint64 slide);
    Q_INVOKABLE void setSectionMinutes(const QString& id, qint64 minutes);
    Q_INVOKABLE void deleteSection(const QString& id);

signals:
    void changed();

private:
    RemoteControlCoordinator* coordinator() const;
    std::optional<PresentationControlGrantStatusDTO> grant(const QString& id) const;
    // Runs one of the coordinator's grant actions on the grant of that id, if it still exists.
    void onGrant(const QString& grantId, QCoro::Task<> (RemoteControlCoordinator::*action)(PresentationControlGrantStatusDTO));
    void tick();

    Sources m_sources;
    Clock& m_clock;
    QDateTime m_now;
    bool m_copied = false;
    bool m_connected = false;
    std::optional<Clock::TimerId> m_tick;
    std::vector<Clock::TimerId> m_copyResets;
    mutable std::unique_ptr<PresenterContentPickerModel> m_presenterContent;
};

}  // namespace tamvelo
