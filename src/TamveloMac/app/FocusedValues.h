#pragma once
// The values the frontmost window publishes for the menu commands, which live outside every
// window's views: the browser screen's tab manager, the main window's file-importer flag and
// its library view model. Absent means nothing is published. A value is withdrawn by the one
// who published it, and vanishes by itself when its object is destroyed. GUI thread.
#include "TamveloBrowser/BrowserTabManager.h"

#include <QObject>
#include <QPointer>

namespace tamvelo {

class FocusedValues : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::BrowserTabManager* tabManager READ tabManager NOTIFY changed)
    Q_PROPERTY(QObject* fileImporter READ fileImporter NOTIFY changed)
    Q_PROPERTY(QObject* libraryViewModel READ libraryViewModel NOTIFY changed)
public:
    // The property of the published file-importer owner that presents the importer.
    static constexpr const char* fileImporterProperty = "isShowingFileImporter";

    using QObject::QObject;

    BrowserTabManager* tabManager() const { return m_tabManager; }
    QObject* fileImporter() const { return m_fileImporter; }
    QObject* libraryViewModel() const { return m_libraryViewModel; }

    Q_INVOKABLE void publishTabManager(tamvelo::BrowserTabManager* manager);
    Q_INVOKABLE void withdrawTabManager(tamvelo::BrowserTabManager* manager);
    Q_INVOKABLE void publishFileImporter(QObject* owner);
    Q_INVOKABLE void withdrawFileImporter(QObject* owner);
    Q_INVOKABLE void publishLibraryViewModel(QObject* viewModel);
    Q_INVOKABLE void withdrawLibraryViewModel(QObject* viewModel);

signals:
    void changed();

private:
    template <typename T> void publish(QPointer<T>& slot, T* value);
    template <typename T> void withdraw(QPointer<T>& slot, T* value);

    QPointer<BrowserTabManager> m_tabManager;
    QPointer<QObject> m_fileImporter;
    QPointer<QObject> m_libraryViewModel;
};

}  // namespace tamvelo
