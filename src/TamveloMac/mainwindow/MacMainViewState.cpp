#include "TamveloMac/mainwindow/MacMainViewState.h"

#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/CloudSyncController.h"
#include "TamveloServices/PresentationControlService.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace tamvelo {

MacMainViewState::MacMainViewState(Services services, QObject* parent)
    : QObject(parent),
      m_bluetoothService(services.bluetoothService),
      m_presentationService(services.presentationService),
      m_cloudSync(services.cloudSync),
      m_library(services.library) {
    forwardObjectWillChange(&m_bluetoothService);
    forwardObjectWillChange(&m_presentationService);
    // The upload service exists while someone is signed in: each new one is followed.
    if (m_cloudSync) {
        connect(m_cloudSync, &CloudSyncController::ingestionChanged, this, [this] {
            forwardObjectWillChange(ingestionService());
            scheduleForward();
        });
    }
    forwardObjectWillChange(ingestionService());
    // The library view model is the signed-in user's: a new one is followed as it comes.
    if (m_library) {
        connect(m_library, &LibrarySession::viewModelChanged, this, &MacMainViewState::followLibraryViewModel);
        followLibraryViewModel();
    }
}

MacMainViewState::~MacMainViewState() = default;

CloudIngestionService* MacMainViewState::ingestionService() const {
    return m_cloudSync ? m_cloudSync->ingestion() : nullptr;
}

LibraryViewModel* MacMainViewState::libraryViewModel() const { return m_library ? m_library->viewModel() : nullptr; }

QString MacMainViewState::presenterSessionIdText() const {
    return m_presenterSessionId ? m_presenterSessionId->toString(QUuid::WithoutBraces).toUpper() : QString();
}

void MacMainViewState::setPresenterSessionId(const std::optional<QUuid>& id) {
    if (m_presenterSessionId == id) return;
    m_presenterSessionId = id;
    emit presenterSessionIdChanged();
}

void MacMainViewState::setPresenterSessionCode(const std::optional<QString>& code) {
    if (m_presenterSessionCode == code) return;
    m_presenterSessionCode = code;
    emit presenterSessionCodeChanged();
}

void MacMainViewState::forwardObjectWillChange(QObject* child) { forwardChanges(child); }

QList<QMetaObject::Connection> MacMainViewState::forwardChanges(QObject* child) {
    QList<QMetaObject::Connection> connections;
    if (!child) return connections;
    static const QMetaMethod forward = [] {
        const QMetaObject& meta = MacMainViewState::staticMetaObject;
        return meta.method(meta.indexOfSlot("scheduleForward()"));
    }();
    const QMetaObject* meta = child->metaObject();
    QSet<int> connected;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal() || connected.contains(property.notifySignalIndex())) continue;
        connected.insert(property.notifySignalIndex());
        connections.append(connect(child, property.notifySignal(), this, forward));
    }
    return connections;
}

void MacMainViewState::scheduleForward() {
    if (m_forwardPending) return;
    m_forwardPending = true;
    // Queued: the child announces before its value is read by the views, so the window's
    // announcement comes when the child already holds its new value.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_forwardPending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

void MacMainViewState::followLibraryViewModel() {
    for (const auto& connection : m_libraryForwarding) disconnect(connection);
    m_libraryForwarding.clear();
    if (LibraryViewModel* library = libraryViewModel()) {
        for (QObject* area : std::initializer_list<QObject*>{&library->lists(), &library->detail(),
                                                              &library->folderManagement(), &library->scriptManagement(),
                                                              &library->webDecks()})
            m_libraryForwarding += forwardChanges(area);
        // The presentations list is a model whose property never changes: its rows do (a rename,
        // say), and the window shows the open deck's name from it.
        const QAbstractItemModel* rows = library->lists().presentationsModel();
        for (const auto& rowsChanged : {connect(rows, &QAbstractItemModel::modelReset, this, &MacMainViewState::scheduleForward),
                                        connect(rows, &QAbstractItemModel::dataChanged, this, &MacMainViewState::scheduleForward),
                                        connect(rows, &QAbstractItemModel::rowsInserted, this, &MacMainViewState::scheduleForward),
                                        connect(rows, &QAbstractItemModel::rowsRemoved, this, &MacMainViewState::scheduleForward)})
            m_libraryForwarding.append(rowsChanged);
    }
    emit libraryViewModelChanged();
    scheduleForward();
}

}  // namespace tamvelo
