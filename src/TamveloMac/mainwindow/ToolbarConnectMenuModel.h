#pragma once
// What the toolbar's connect button shows: which of the three ways to reach the presenter's
// computer are connected now (an authenticated phone over Bluetooth, smart glasses paired
// through the backend, a live audience session while presenting), the texts and symbols of
// its three menu entries and the status text read by assistive technologies. Recomputed
// from the inputs whenever one changes. GUI thread.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace tamvelo {

class BluetoothPeripheralService;

class ToolbarConnectMenuModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int viewerCount READ viewerCount WRITE setViewerCount NOTIFY changed)
    Q_PROPERTY(bool isPresenting READ isPresenting WRITE setIsPresenting NOTIFY changed)
    Q_PROPERTY(bool isGlassesConnected READ isGlassesConnected WRITE setGlassesConnected NOTIFY changed)
    Q_PROPERTY(bool offersRemoteControl READ offersRemoteControl WRITE setOffersRemoteControl NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(QStringList connectedSurfaces READ connectedSurfaces NOTIFY changed)
    Q_PROPERTY(QVariantList badgeSurfaces READ badgeSurfaces NOTIFY changed)
    Q_PROPERTY(QString phoneEntryTitle READ phoneEntryTitle NOTIFY changed)
    Q_PROPERTY(QString phoneEntrySymbol READ phoneEntrySymbol NOTIFY changed)
    Q_PROPERTY(QString sessionEntryTitle READ sessionEntryTitle NOTIFY changed)
    Q_PROPERTY(QString sessionEntrySymbol READ sessionEntrySymbol NOTIFY changed)
    Q_PROPERTY(QString glassesEntryTitle READ glassesEntryTitle NOTIFY changed)
    Q_PROPERTY(QString glassesEntrySymbol READ glassesEntrySymbol NOTIFY changed)
    Q_PROPERTY(QString statusAccessibilityValue READ statusAccessibilityValue NOTIFY changed)

public:
    enum class ConnectSurface { iPhone, glasses, liveSession };

    explicit ToolbarConnectMenuModel(BluetoothPeripheralService* bluetoothService, QObject* parent = nullptr);

    int viewerCount() const { return m_viewerCount; }
    void setViewerCount(int count);
    bool isPresenting() const { return m_isPresenting; }
    void setIsPresenting(bool value);
    bool isGlassesConnected() const { return m_isGlassesConnected; }
    void setGlassesConnected(bool value);
    bool offersRemoteControl() const { return m_offersRemoteControl; }
    void setOffersRemoteControl(bool value);

    QList<ConnectSurface> surfaces() const;
    QStringList connectedSurfaces() const;
    // {name, symbol, color} of each connected surface, for the badge.
    QVariantList badgeSurfaces() const;
    QString buttonTitle() const;
    QString phoneEntryTitle() const;
    QString phoneEntrySymbol() const;
    QString sessionEntryTitle() const;
    QString sessionEntrySymbol() const;
    QString glassesEntryTitle() const;
    QString glassesEntrySymbol() const;
    QString statusAccessibilityValue() const;

    static QString symbol(ConnectSurface surface);

    // The language changed: the texts are read again.
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    void changed();
    // The menu's entries were chosen; the window decides what opens.
    void sessionTapped();
    void pairTapped();
    void remoteControlTapped();

private:
    bool isPhoneConnected() const;

    QPointer<BluetoothPeripheralService> m_bluetooth;
    int m_viewerCount = 0;
    bool m_isPresenting = false;
    bool m_isGlassesConnected = false;
    bool m_offersRemoteControl = false;
};

}  // namespace tamvelo
