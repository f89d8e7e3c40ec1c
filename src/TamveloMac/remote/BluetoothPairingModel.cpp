#include "TamveloMac/remote/BluetoothPairingModel.h"

#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloMac/kit/CodeCells.h"

namespace tamvelo {

BluetoothPairingModel::BluetoothPairingModel(BluetoothPeripheralService& bluetooth, Clock& clock, QObject* parent)
    : QObject(parent), m_bluetooth(bluetooth), m_clock(clock), m_accessPicker(std::make_unique<PairingAccessPickerModel>()) {
    m_accessPicker->setBluetooth(&m_bluetooth);
    connect(&m_bluetooth, &BluetoothPeripheralService::connectionStateChanged, this, &BluetoothPairingModel::serviceChanged);
    connect(&m_bluetooth, &BluetoothPeripheralService::lastErrorChanged, this, &BluetoothPairingModel::changed);
    connect(&m_bluetooth, &BluetoothPeripheralService::radioStateChanged, this, &BluetoothPairingModel::changed);
}

BluetoothPairingModel::~BluetoothPairingModel() { disappear(); }

QString BluetoothPairingModel::panel() const {
    if (m_bluetooth.lastError()) return QStringLiteral("error");
    if (m_bluetooth.pairingCode()) return QStringLiteral("guestCode");
    if (m_bluetooth.isAuthenticatingController()) return QStringLiteral("authenticating");
    if (m_didAuthenticate || m_bluetooth.isAuthenticated()) return QStringLiteral("connected");
    return QStringLiteral("waiting");
}

QStringList BluetoothPairingModel::codeCharacters() const {
    return codeCells(m_bluetooth.pairingCode().value_or(QString()));
}

QString BluetoothPairingModel::errorText() const { return m_bluetooth.lastError().value_or(QString()); }

bool BluetoothPairingModel::bluetoothUnavailable() const {
    const QString radio = m_bluetooth.radioState();
    return m_bluetooth.lastError() && (radio == QLatin1String("unsupported") || radio == QLatin1String("unauthorized") ||
                                       radio == QLatin1String("poweredOff"));
}

QString BluetoothPairingModel::verifyingText() const {
    const auto& name = m_bluetooth.connectedDeviceName();
    return name ? L10n::localized(QStringLiteral("pairing.status.verifying"), {*name}) : QString();
}

QString BluetoothPairingModel::successSubtitle() const {
    const auto& name = m_bluetooth.connectedDeviceName();
    return name ? L10n::localized(QStringLiteral("pairing.success.subtitle"), {*name}) : QString();
}

QString BluetoothPairingModel::controllersCountText() const {
    const QString count = QStringLiteral("%1/%2").arg(m_bluetooth.connectedControllers().size()).arg(TamveloBLE::Security::maxTotalConnections);
    return L10n::localized(QStringLiteral("pairing.controllers.count"), {count});
}

QVariantList BluetoothPairingModel::controllers() const {
    QVariantList rows;
    for (const ControllerInfo& c : m_bluetooth.connectedControllers())
        rows.append(QVariantMap{{QStringLiteral("id"), c.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("deviceName"), c.deviceName},
                                {QStringLiteral("isOwner"), c.isOwner}});
    return rows;
}

bool BluetoothPairingModel::showsQRWhileConnected() const {
    return m_hadControllerOnAppear && m_bluetooth.connectedControllers().size() < TamveloBLE::Security::maxTotalConnections &&
           m_qrCodeURL.has_value();
}

void BluetoothPairingModel::appear() {
    m_shown = true;
    m_didAuthenticate = m_bluetooth.isAuthenticated();
    m_lastControllerCount = m_bluetooth.connectedControllers().size();
    m_hadControllerOnAppear = m_lastControllerCount > 0;
    m_bluetooth.startAdvertising();
    fetchLink();
    scheduleRenewal();
    emit changed();
}

void BluetoothPairingModel::disappear() {
    m_shown = false;
    if (m_renewal) m_clock.cancelScheduled(*m_renewal);
    m_renewal.reset();
    cancelAutoDismiss();
}

void BluetoothPairingModel::fetchLink() {
    // A missing link leaves the last one shown: a link once shown is never withdrawn here.
    if (std::optional<QString> link = m_bluetooth.makePairingQRCodeURL()) m_qrCodeURL = std::move(link);
}

void BluetoothPairingModel::scheduleRenewal() {
    if (m_renewal) m_clock.cancelScheduled(*m_renewal);
    m_renewal = m_clock.schedule(std::chrono::duration_cast<Clock::Duration>(kRenewInterval), [this] {
        m_renewal.reset();
        if (!m_shown) return;
        if (!m_bluetooth.isAuthenticatingController() && !m_bluetooth.pairingCode()) {
            fetchLink();
            emit changed();
        }
        scheduleRenewal();
    });
}

void BluetoothPairingModel::cancelAutoDismiss() {
    if (m_autoDismiss) m_clock.cancelScheduled(*m_autoDismiss);
    m_autoDismiss.reset();
}

void BluetoothPairingModel::serviceChanged() {
    const qsizetype n = m_bluetooth.connectedControllers().size();
    if (m_shown && n != m_lastControllerCount) {
        if (n > 0) {
            if (m_lastControllerCount < n) {
                m_didAuthenticate = true;
                cancelAutoDismiss();
                m_autoDismiss = m_clock.schedule(std::chrono::duration_cast<Clock::Duration>(kAutoDismissDelay), [this] {
                    m_autoDismiss.reset();
                    emit dismissRequested();
                });
            }
        } else {
            m_didAuthenticate = false;
            cancelAutoDismiss();
        }
        m_lastControllerCount = n;
    }
    emit changed();
}

void BluetoothPairingModel::close() {
    if (m_bluetooth.isConnected() && !m_bluetooth.isAuthenticated()) m_bluetooth.rejectPendingPairing();
    if (!m_bluetooth.isAuthenticated()) m_bluetooth.stopAdvertising();
    emit dismissRequested();
}

void BluetoothPairingModel::retry() {
    if (!m_bluetooth.isAuthenticated()) m_bluetooth.stopAdvertising();
    m_bluetooth.clearErrors();
    m_bluetooth.startAdvertising();
    fetchLink();
    emit changed();
}

void BluetoothPairingModel::cancelPairing() { m_bluetooth.rejectPendingPairing(); }

void BluetoothPairingModel::disconnectController(const QString& id) {
    const QUuid uuid(id);
    if (!uuid.isNull()) m_bluetooth.disconnectController(uuid);
}

}  // namespace tamvelo
