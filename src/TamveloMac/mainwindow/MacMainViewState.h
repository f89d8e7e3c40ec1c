#pragma once
// The main window's one long-lived state: the services the window works with, announced as the
// window's own change whenever one of them changes (one event-loop turn later, when the child
// already holds its new value), and the bookkeeping of the window's background work: the
// presenter's live audience session, the state-resend loop and the per-account Bluetooth
// secret fetch. The services are made by the application shell (the menu-bar extra and the
// viewer's windows need them before any window exists) and live as long as this state, which
// lives as long as the main window. GUI thread.

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class BluetoothPeripheralService;
class CloudIngestionService;
class CloudSyncController;
class LibrarySession;
class LibraryViewModel;
class PresentationControlService;

class MacMainViewState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("TamveloBluetooth/BluetoothPeripheralService.h")
    Q_MOC_INCLUDE("TamveloServices/PresentationControlService.h")
    Q_MOC_INCLUDE("TamveloMac/library/LibraryViewModel.h")
    Q_PROPERTY(tamvelo::BluetoothPeripheralService* bluetoothService READ bluetoothService CONSTANT)
    Q_PROPERTY(tamvelo::PresentationControlService* presentationService READ presentationService CONSTANT)
    Q_PROPERTY(tamvelo::LibraryViewModel* libraryViewModel READ libraryViewModel NOTIFY libraryViewModelChanged)
    Q_PROPERTY(QString presenterSessionId READ presenterSessionIdText NOTIFY presenterSessionIdChanged)
    Q_PROPERTY(QString presenterSessionCode READ presenterSessionCodeText NOTIFY presenterSessionCodeChanged)

public:
    // The services, in the order the window state holds them. The sharing, live-session and
    // remote-control services join here, in this order, when they exist.
    struct Services {
        BluetoothPeripheralService& bluetoothService;
        PresentationControlService& presentationService;
        CloudSyncController* cloudSync = nullptr;  // owns the ingestion while someone is signed in
        LibrarySession* library = nullptr;          // owns the signed-in user's library view model
    };

    explicit MacMainViewState(Services services, QObject* parent = nullptr);
    ~MacMainViewState() override;

    BluetoothPeripheralService& bluetooth() const { return m_bluetoothService; }
    BluetoothPeripheralService* bluetoothService() const { return &m_bluetoothService; }
    PresentationControlService& presentation() const { return m_presentationService; }
    PresentationControlService* presentationService() const { return &m_presentationService; }
    // Null while nobody is signed in.
    CloudIngestionService* ingestionService() const;
    LibraryViewModel* libraryViewModel() const;
    LibrarySession* librarySession() const { return m_library; }

    const std::optional<QUuid>& presenterSessionId() const { return m_presenterSessionId; }
    const std::optional<QString>& presenterSessionCode() const { return m_presenterSessionCode; }
    QString presenterSessionIdText() const;
    QString presenterSessionCodeText() const { return m_presenterSessionCode.value_or(QString()); }
    void setPresenterSessionId(const std::optional<QUuid>& id);
    void setPresenterSessionCode(const std::optional<QString>& code);

signals:
    // A forwarded change of any owned service; the window's views evaluate again.
    void changed();
    void libraryViewModelChanged();
    void presenterSessionIdChanged();
    void presenterSessionCodeChanged();

private:
public:
    // Re-announces every change notification of `child` as this state's `changed`, one event-
    // loop turn later; changes within one turn come out as one. Ends with the child.
    void forwardObjectWillChange(QObject* child);

private slots:
    void scheduleForward();

private:
    // The connections that forward `child`'s notifications.
    QList<QMetaObject::Connection> forwardChanges(QObject* child);

private:
    void followLibraryViewModel();

    BluetoothPeripheralService& m_bluetoothService;
    PresentationControlService& m_presentationService;
    CloudSyncController* m_cloudSync;
    LibrarySession* m_library;
    QList<QMetaObject::Connection> m_libraryForwarding;
    bool m_forwardPending = false;
    std::optional<QUuid> m_presenterSessionId;
    std::optional<QString> m_presenterSessionCode;
};

}  // namespace tamvelo
