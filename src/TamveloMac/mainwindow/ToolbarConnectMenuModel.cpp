#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"

#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/L10n.h"

#include <QColor>
#include <QVariantMap>

namespace tamvelo {

namespace {
QString surfaceName(ToolbarConnectMenuModel::ConnectSurface surface) {
    switch (surface) {
    case ToolbarConnectMenuModel::ConnectSurface::iPhone: return QStringLiteral("iPhone");
    case ToolbarConnectMenuModel::ConnectSurface::glasses: return QStringLiteral("glasses");
    case ToolbarConnectMenuModel::ConnectSurface::liveSession: return QStringLiteral("liveSession");
    }
    return {};
}

QColor surfaceColor(ToolbarConnectMenuModel::ConnectSurface surface) {
    switch (surface) {
    case ToolbarConnectMenuModel::ConnectSurface::iPhone: return QColor(0x34, 0xC7, 0x59);  // the platform's green
    case ToolbarConnectMenuModel::ConnectSurface::glasses: return QColor::fromRgbF(0.2f, 0.78f, 0.78f);
    case ToolbarConnectMenuModel::ConnectSurface::liveSession: return QColor(0xFF, 0x95, 0x00);  // the platform's orange
    }
    return {};
}

QString accessibilityText(ToolbarConnectMenuModel::ConnectSurface surface) {
    switch (surface) {
    case ToolbarConnectMenuModel::ConnectSurface::iPhone: return L10n::localized(QStringLiteral("connection.accessibility.iPhoneConnected"));
    case ToolbarConnectMenuModel::ConnectSurface::glasses: return L10n::localized(QStringLiteral("connection.accessibility.glassesConnected"));
    case ToolbarConnectMenuModel::ConnectSurface::liveSession:
        return L10n::localized(QStringLiteral("connection.accessibility.liveSessionActive"));
    }
    return {};
}
}  // namespace

ToolbarConnectMenuModel::ToolbarConnectMenuModel(BluetoothPeripheralService* bluetoothService, QObject* parent)
    : QObject(parent), m_bluetooth(bluetoothService) {
    if (m_bluetooth)
        connect(m_bluetooth, &BluetoothPeripheralService::connectionStateChanged, this, &ToolbarConnectMenuModel::changed);
}

void ToolbarConnectMenuModel::setViewerCount(int count) {
    if (m_viewerCount == count) return;
    m_viewerCount = count;
    emit changed();
}

void ToolbarConnectMenuModel::setIsPresenting(bool value) {
    if (m_isPresenting == value) return;
    m_isPresenting = value;
    emit changed();
}

void ToolbarConnectMenuModel::setGlassesConnected(bool value) {
    if (m_isGlassesConnected == value) return;
    m_isGlassesConnected = value;
    emit changed();
}

void ToolbarConnectMenuModel::setOffersRemoteControl(bool value) {
    if (m_offersRemoteControl == value) return;
    m_offersRemoteControl = value;
    emit changed();
}

bool ToolbarConnectMenuModel::isPhoneConnected() const {
    // A central that has not finished the handshake is not a controller yet.
    return m_bluetooth && m_bluetooth->isConnected() && m_bluetooth->isAuthenticated();
}

QList<ToolbarConnectMenuModel::ConnectSurface> ToolbarConnectMenuModel::surfaces() const {
    QList<ConnectSurface> list;
    if (isPhoneConnected()) list.append(ConnectSurface::iPhone);
    if (m_isGlassesConnected) list.append(ConnectSurface::glasses);
    if (m_isPresenting) list.append(ConnectSurface::liveSession);
    return list;
}

QStringList ToolbarConnectMenuModel::connectedSurfaces() const {
    QStringList names;
    for (ConnectSurface s : surfaces()) names.append(surfaceName(s));
    return names;
}

QVariantList ToolbarConnectMenuModel::badgeSurfaces() const {
    QVariantList list;
    for (ConnectSurface s : surfaces())
        list.append(QVariantMap{{QStringLiteral("name"), surfaceName(s)},
                                {QStringLiteral("symbol"), symbol(s)},
                                {QStringLiteral("color"), surfaceColor(s)}});
    return list;
}

QString ToolbarConnectMenuModel::symbol(ConnectSurface surface) {
    switch (surface) {
    case ConnectSurface::iPhone: return QStringLiteral("iphone");
    case ConnectSurface::glasses: return QStringLiteral("eyeglasses");
    case ConnectSurface::liveSession: return QStringLiteral("dot.radiowaves.left.and.right");
    }
    return {};
}

QString ToolbarConnectMenuModel::buttonTitle() const { return L10n::localized(QStringLiteral("pairing.button.connect")); }

QString ToolbarConnectMenuModel::phoneEntryTitle() const {
    if (!isPhoneConnected()) return L10n::localized(QStringLiteral("main.pairIPhone"));
    const std::optional<QString>& name = m_bluetooth->connectedDeviceName();
    return name ? *name : L10n::localized(QStringLiteral("common.fallback.device"));
}

QString ToolbarConnectMenuModel::phoneEntrySymbol() const {
    return isPhoneConnected() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("iphone.radiowaves.left.and.right");
}

QString ToolbarConnectMenuModel::sessionEntryTitle() const {
    if (!m_isPresenting) return L10n::localized(QStringLiteral("session.joinSession"));
    QString title = L10n::localized(QStringLiteral("session.liveSession"));
    if (m_viewerCount >= 1) title += QStringLiteral(" \u00B7 ") + QString::number(m_viewerCount);
    return title;
}

QString ToolbarConnectMenuModel::sessionEntrySymbol() const {
    return m_isPresenting ? QStringLiteral("person.2.wave.2") : QStringLiteral("person.wave.2");
}

QString ToolbarConnectMenuModel::glassesEntryTitle() const {
    return L10n::localized(QStringLiteral("remoteControl.evenGlasses"));
}

QString ToolbarConnectMenuModel::glassesEntrySymbol() const {
    return m_isGlassesConnected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("eyeglasses");
}

QString ToolbarConnectMenuModel::statusAccessibilityValue() const {
    const QList<ConnectSurface> list = surfaces();
    if (list.isEmpty()) return L10n::localized(QStringLiteral("connection.accessibility.notConnected"));
    QStringList texts;
    for (ConnectSurface s : list) texts.append(accessibilityText(s));
    return texts.join(QStringLiteral(", "));
}

}  // namespace tamvelo
