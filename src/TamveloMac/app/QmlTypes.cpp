#include "TamveloMac/app/QmlTypes.h"

#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloBrowser/WebViewService.h"
#include "TamveloData/CoPresenterControlService.h"
#include "TamveloMac/account/MacDeleteAccountSheetModel.h"
#include "TamveloMac/account/MacEditProfileSheetModel.h"
#include "TamveloMac/browser/BrowserScreenModel.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "TamveloMac/kit/ContextMenuTarget.h"
#include "TamveloMac/kit/GreyedControlAccessibility.h"
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/library/webdecks/AddPresentationURLSheetModel.h"
#include "TamveloMac/library/speeches/LinkExistingScriptSheetModel.h"
#include "TamveloMac/library/content/FormatIconModel.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/content/LibraryContentModel.h"
#include "TamveloMac/library/content/LibraryItemMenus.h"
#include "TamveloMac/library/deckpage/PresentationDetailPage.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"
#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"
#include "TamveloMac/opening/MacMainViewPresentingState.h"
#include "TamveloMac/opening/MacMainViewReadyState.h"
#include "TamveloMac/presenting/FloatingControlBarViewModel.h"
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacAnnotationDrawingArea.h"
#include "TamveloMac/presenting/MacNavigatorViewModel.h"
#include "TamveloMac/presenting/NavigatorThumbnailStripModel.h"
#include "TamveloMac/rehearsal/MacRehearsalState.h"
#include "TamveloMac/rehearsal/MacSessionHistoryViewModel.h"
#include "TamveloMac/remote/BluetoothPairingModel.h"
#include "TamveloMac/remote/RemoteControlPairingModel.h"
#include "TamveloMac/scripts/MacSpeechDeliveryService.h"
#include "TamveloMac/scripts/MacTeleprompterState.h"
#include "TamveloMac/scripts/NewScriptSheetModel.h"
#include "TamveloMac/scripts/ScriptDetailModel.h"
#include "TamveloMac/scripts/ScriptEditorModel.h"
#include "TamveloMac/sessions/HandRaiseQueueModel.h"
#include "TamveloMac/sessions/MacJoinSessionSheetModel.h"
#include "TamveloMac/sessions/SessionCodeOverlayModel.h"
#include "TamveloMac/sessions/SessionControlBarModel.h"
#include "TamveloData/SupportService.h"
#include "TamveloMac/settings/OnboardingFlow.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/settings/SystemPermissions.h"
#include "TamveloMac/support/NewTicketForm.h"
#include "TamveloMac/support/SupportTicketsModel.h"
#include "TamveloMac/sharing/SharePresentationSheetModel.h"
#include "TamveloMac/sharing/ShareSheet.h"
#include "TamveloMac/sharing/SharedDeckAudience.h"
#include "TamveloMac/sharing/SharingHubModel.h"
#include "TamveloMac/viewer/PresenterDisplayModel.h"
#include "TamveloMac/viewer/SlideImageItem.h"
#include "TamveloMac/remote/PairingAccessPickerModel.h"
#include "TamveloMac/remote/PresenterContentPickerModel.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"
#include "TamveloMac/sharing/MacAddContactLinkModel.h"
#include "TamveloMac/sharing/MacAddContactSheetModel.h"
#include "TamveloMac/sharing/MacContactsModel.h"

#include <QQmlEngine>
#include <mutex>

namespace tamvelo::QmlTypes {

namespace {

constexpr const char* kUri = "Tamvelo";

void registerTypes() {
    qmlRegisterUncreatableType<BluetoothPairingModel>(kUri, 1, 0, "BluetoothPairingModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<MacJoinSessionSheetModel>(kUri, 1, 0, "MacJoinSessionSheetModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<SessionCodeOverlayModel>(kUri, 1, 0, "SessionCodeOverlayModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<HandRaiseQueueModel>(kUri, 1, 0, "HandRaiseQueueModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<RemoteControlPairingModel>(kUri, 1, 0, "RemoteControlPairingModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<SessionControlBarModel>(kUri, 1, 0, "SessionControlBarModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<ToolbarConnectMenuModel>(kUri, 1, 0, "ToolbarConnectMenuModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<MacMainSheetModifier>(kUri, 1, 0, "MacMainSheetModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<MacMainViewState>(kUri, 1, 0, "MacMainViewState", QStringLiteral("made by the window"));
    qmlRegisterUncreatableType<MacMainView>(kUri, 1, 0, "MacMainViewLogic", QStringLiteral("made by the window"));
    qmlRegisterUncreatableType<MacMainViewOpeningRoutes>(kUri, 1, 0, "MacMainViewOpeningRoutes", QStringLiteral("made by the application"));
    qmlRegisterType<MacMainViewReadyState>(kUri, 1, 0, "MacMainViewReadyState");
    qmlRegisterType<MacMainViewPresentingState>(kUri, 1, 0, "MacMainViewPresentingState");
    qmlRegisterUncreatableType<LibraryViewModel>(kUri, 1, 0, "LibraryViewModel", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<LibraryListModel>(kUri, 1, 0, "LibraryListModel", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<LibraryLists>(kUri, 1, 0, "LibraryLists", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<PresentationDetail>(kUri, 1, 0, "PresentationDetail", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<LibraryFolders>(kUri, 1, 0, "LibraryFolders", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<LibraryScripts>(kUri, 1, 0, "LibraryScripts", QStringLiteral("made by Library"));
    qmlRegisterUncreatableType<LibraryWebDecks>(kUri, 1, 0, "LibraryWebDecks", QStringLiteral("made by Library"));
    qmlRegisterUncreatableMetaObject(LibraryMenu::staticMetaObject, kUri, 1, 0, "LibraryMenu", QStringLiteral("an enumeration"));
    // The presentation detail page, the add-web-presentation sheet and the format icon.
    qmlRegisterType<PresentationDetailPage>(kUri, 1, 0, "PresentationDetailPage");
    qmlRegisterType<AddPresentationURLSheetModel>(kUri, 1, 0, "AddPresentationURLSheetModel");
    qmlRegisterType<LinkExistingScriptSheetModel>(kUri, 1, 0, "LinkExistingScriptSheetModel");
    qmlRegisterType<FormatIconModel>(kUri, 1, 0, "FormatIconModel");
    qmlRegisterUncreatableType<MacEditProfileSheetModel>(kUri, 1, 0, "MacEditProfileSheetModel", QStringLiteral("made by Account"));
    qmlRegisterUncreatableType<MacDeleteAccountSheetModel>(kUri, 1, 0, "MacDeleteAccountSheetModel", QStringLiteral("made by Account"));
    qmlRegisterType<SFSymbolPicker>(kUri, 1, 0, "SFSymbolPickerModel");
    qmlRegisterType<ContextMenuTarget>(kUri, 1, 0, "ContextMenuTarget");
    qmlRegisterType<BrowserScreenModel>(kUri, 1, 0, "BrowserScreenModel");
    qmlRegisterType<WebLinksPageModel>(kUri, 1, 0, "WebLinksPageModel");
    // The library pane.
    qmlRegisterType<LibraryContentModel>(kUri, 1, 0, "LibraryContentModel");
    qmlRegisterUncreatableType<BrowserTabManager>(kUri, 1, 0, "BrowserTabManager", QStringLiteral("made by the browser screen"));
    qmlRegisterUncreatableType<WebViewService>(kUri, 1, 0, "WebViewService", QStringLiteral("made by the tab manager"));
    qmlRegisterUncreatableType<CoPresenterControlService>(kUri, 1, 0, "CoPresenterControlService", QStringLiteral("made by CoPresenterControls"));
    qmlRegisterUncreatableType<SharedDeckAudience>(kUri, 1, 0, "SharedDeckAudience", QStringLiteral("made by CoPresenterControls"));
    qmlRegisterUncreatableType<FloatingControlBarViewModel>(kUri, 1, 0, "FloatingControlBarViewModel", QStringLiteral("made by the floating control"));
    qmlRegisterType<MacAnnotationCanvas>(kUri, 1, 0, "MacAnnotationCanvas");
    qmlRegisterType<MacAnnotationDrawingArea>(kUri, 1, 0, "MacAnnotationDrawingArea");
    qmlRegisterType<MacNavigatorViewModel>(kUri, 1, 0, "MacNavigatorViewModel");
    qmlRegisterType<NavigatorThumbnailStripModel>(kUri, 1, 0, "NavigatorThumbnailStripModel");
    qmlRegisterType<PresenterDisplayModel>(kUri, 1, 0, "PresenterDisplayModel");
    qmlRegisterType<SlideImageItem>(kUri, 1, 0, "SlideImageItem");
    // Speech scripts: the sheets' and pages' state, delivery and the teleprompter.
    qmlRegisterType<NewScriptSheetModel>(kUri, 1, 0, "NewScriptSheetModel");
    qmlRegisterType<ScriptDetailModel>(kUri, 1, 0, "ScriptDetailModel");
    qmlRegisterType<ScriptEditorModel>(kUri, 1, 0, "ScriptEditorModel");
    qmlRegisterType<MacTeleprompterState>(kUri, 1, 0, "MacTeleprompterState");
    qmlRegisterUncreatableType<MacSpeechDeliveryService>(kUri, 1, 0, "MacSpeechDeliveryService", QStringLiteral("made by the script page"));
    // A live session followed as a viewer, contacts, who may pair, presenter content.
    qmlRegisterUncreatableType<MacViewerSessionModel>(kUri, 1, 0, "MacViewerSessionModel", QStringLiteral("made by the main window's wiring"));
    qmlRegisterType<MacContactsModel>(kUri, 1, 0, "MacContactsModel");
    qmlRegisterType<MacAddContactSheetModel>(kUri, 1, 0, "MacAddContactSheetModel");
    qmlRegisterType<MacAddContactLinkModel>(kUri, 1, 0, "MacAddContactLinkModel");
    qmlRegisterUncreatableType<PairingAccessPickerModel>(kUri, 1, 0, "PairingAccessPickerModel", QStringLiteral("made by the pairing sheet"));
    qmlRegisterUncreatableType<PresenterContentPickerModel>(kUri, 1, 0, "PresenterContentPickerModel", QStringLiteral("made by the remote-control sheet"));
    // Rehearsal and session history: each sheet makes its own.
    qmlRegisterType<MacRehearsalState>(kUri, 1, 0, "MacRehearsalState");
    qmlRegisterType<MacSessionHistoryViewModel>(kUri, 1, 0, "MacSessionHistoryViewModel");
    qmlRegisterUncreatableType<MacSessionListModel>(kUri, 1, 0, "MacSessionListModel", QStringLiteral("made by the session history's view model"));
    // Settings, onboarding and support.
    qmlRegisterUncreatableType<SettingsModel>(kUri, 1, 0, "SettingsModel", QStringLiteral("made by the application"));
    qmlRegisterUncreatableType<SystemPermissions>(kUri, 1, 0, "SystemPermissions", QStringLiteral("made by the application"));
    qmlRegisterUncreatableType<SupportService>(kUri, 1, 0, "SupportService", QStringLiteral("made by the application"));
    qmlRegisterType<OnboardingFlow>(kUri, 1, 0, "OnboardingFlow");
    qmlRegisterType<SupportTicketsModel>(kUri, 1, 0, "SupportTicketsModel");
    qmlRegisterType<NewTicketForm>(kUri, 1, 0, "NewTicketForm");
    // Sharing: the share sheet, opened for a presentation from any view, and the sharing hub.
    qmlRegisterSingletonType<ShareSheet>(kUri, 1, 0, "ShareSheet", [](QQmlEngine*, QJSEngine*) -> QObject* {
        return new ShareSheet;  // one per engine, which owns it
    });
    qmlRegisterUncreatableType<SharePresentationSheetModel>(kUri, 1, 0, "SharePresentationSheetModel",
                                                            QStringLiteral("made by ShareSheet"));
    qmlRegisterType<SharingHubModel>(kUri, 1, 0, "SharingHubModel");
}

}  // namespace

QUrl viewsRoot() { return QUrl(QStringLiteral("qrc:/Tamvelo/")); }

QUrl view(const QString& path) { return viewsRoot().resolved(QUrl(path)); }

void prepare(QQmlEngine& engine) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerTypes();
        installGreyedControlAccessibility();
    });
    // The module's qmldir lies at "qrc:/Tamvelo/qmldir": `import Tamvelo` then finds every view
    // whatever folder it sits in.
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (!engine.imageProvider(QStringLiteral("symbol"))) engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
}

}  // namespace tamvelo::QmlTypes
