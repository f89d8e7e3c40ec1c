#pragma once
// The Bluetooth pairing sheet's logic over the window's peripheral service: which panel shows
// (error, guest code, authenticating, connected, waiting, decided afresh from the service's
// state), the one-time pairing link shown as a QR code and renewed every 25 s while no code is
// shown and no controller authenticates, the automatic close 4 s after the last controller was
// added, and the close, retry and cancel actions. Time goes through the clock. GUI thread.
#include "Platform/Clock.h"
#include "TamveloMac/remote/PairingAccessPickerModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace tamvelo {

class BluetoothPeripheralService;

class BluetoothPairingModel : public QObject {
    Q_OBJECT
    // "error", "guestCode", "authenticating", "connected" or "waiting".
    Q_PROPERTY(QString panel READ panel NOTIFY changed)
    Q_PROPERTY(QString qrCodeURL READ qrCodeURLText NOTIFY changed)
    Q_PROPERTY(QStringList codeCharacters READ codeCharacters NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The error is that this computer's Bluetooth cannot be used (no adapter or BlueZ, switched
    // off, not allowed): no pairing failed, and the tips for one do not apply.
    Q_PROPERTY(bool bluetoothUnavailable READ bluetoothUnavailable NOTIFY changed)
    Q_PROPERTY(QString verifyingText READ verifyingText NOTIFY changed)
    Q_PROPERTY(QString successSubtitle READ successSubtitle NOTIFY changed)
    Q_PROPERTY(QString controllersCountText READ controllersCountText NOTIFY changed)
    Q_PROPERTY(QVariantList controllers READ controllers NOTIFY changed)
    Q_PROPERTY(bool showsQRWhileConnected READ showsQRWhileConnected NOTIFY changed)
    // Who may pair: the picker under the header.
    Q_PROPERTY(tamvelo::PairingAccessPickerModel* accessPicker READ accessPicker CONSTANT)
public:
    static constexpr std::chrono::seconds kRenewInterval{25};
    static constexpr std::chrono::seconds kAutoDismissDelay{4};

    BluetoothPairingModel(BluetoothPeripheralService& bluetooth, Clock& clock, QObject* parent = nullptr);
    ~BluetoothPairingModel() override;

    QString panel() const;
    const std::optional<QString>& qrCodeURL() const { return m_qrCodeURL; }
    QString qrCodeURLText() const { return m_qrCodeURL.value_or(QString()); }
    QStringList codeCharacters() const;
    QString errorText() const;
    bool bluetoothUnavailable() const;
    QString verifyingText() const;
    QString successSubtitle() const;
    QString controllersCountText() const;
    QVariantList controllers() const;
    bool showsQRWhileConnected() const;
    bool didAuthenticate() const { return m_didAuthenticate; }
    bool autoDismissPending() const { return m_autoDismiss.has_value(); }
    PairingAccessPickerModel* accessPicker() const { return m_accessPicker.get(); }

    // The sheet was presented: advertising asked for, the first link fetched, renewal started.
    Q_INVOKABLE void appear();
    // The sheet went away by any path: the renewal and a pending close end.
    Q_INVOKABLE void disappear();
    // The header's close button: a pending pairing is rejected, advertising stops unless a
    // controller is authenticated, then the sheet closes.
    Q_INVOKABLE void close();
    Q_INVOKABLE void retry();
    // The guest code panel's cancel: turns the pending pairing down.
    Q_INVOKABLE void cancelPairing();
    Q_INVOKABLE void disconnectController(const QString& id);

signals:
    void changed();
    void dismissRequested();

private:
    void serviceChanged();
    void fetchLink();
    void scheduleRenewal();
    void cancelAutoDismiss();

    BluetoothPeripheralService& m_bluetooth;
    Clock& m_clock;
    bool m_shown = false;
    std::optional<QString> m_qrCodeURL;
    bool m_didAuthenticate = false;
    qsizetype m_lastControllerCount = 0;
    bool m_hadControllerOnAppear = false;
    std::optional<Clock::TimerId> m_renewal;
    std::optional<Clock::TimerId> m_autoDismiss;
    std::unique_ptr<PairingAccessPickerModel> m_accessPicker;
};

}  // namespace tamvelo
