#pragma once
// Puts the main window's opening routes, ready state and presenting panels into the
// application: makes their types known to the views, offers the routes to the views as
// "Opening" (the main window's view hands its opening operations to them), and lets the
// floating control bubble follow slideshows in other programs. Main thread only.
#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QQmlEngine;

namespace tamvelo {

class CloudIngestionService;
class CloudSyncController;
class LibrarySession;
class LibraryViewModel;

class MacMainViewOpeningWiring : public QObject {
    Q_OBJECT
public:
    // Everything passed must outlive this object.
    struct Parts {
        PresentationControlService& control;
        PresentViewerService* viewer = nullptr;
        Clock& clock;
        CloudSyncController& cloud;
        LibrarySession& library;
        MacAppState& appState;
        FloatingControlWindowController& floatingControl;
        std::function<void()> bringMainWindowToFront;
    };

    explicit MacMainViewOpeningWiring(Parts parts, QObject* parent = nullptr);
    ~MacMainViewOpeningWiring() override;

    MacMainViewOpeningRoutes& opening() const { return *m_opening; }

private:
    void tellWhenTheUploadFails(CloudIngestionService& ingestion);
    void followDeletedDecks();

    Parts m_parts;
    QPointer<LibraryViewModel> m_followedLibrary;
    std::unique_ptr<MacMainViewOpeningRoutes> m_opening;
};

}  // namespace tamvelo
