#include "Platform/BackgroundWork.h"
#include "Platform/MainThread.h"
#include "Platform/TerminationSignal.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloMac/account/WebAuthenticationWindow.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/app/SceneGraphBackend.h"
#include "TamveloMac/app/SharedBackendClient.h"
#include "TamveloMac/app/SingleInstance.h"
#include "TamveloMac/app/TamveloMacApp.h"
#include "TamveloMac/updates/UpdateController.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

#include <memory>
#include <unistd.h>

namespace {

// Links handed over on the command line by the desktop's scheme handler.
QStringList linkArguments(const QStringList& arguments) { return arguments.mid(1); }

// Made before the objects whose tasks it lets end, so that it goes after them, as main returns.
struct PostedWorkLeftAtExit {
    ~PostedWorkLeftAtExit() { tamvelo::runPostedWorkLeft(); }
};

// Made before every user of the backend client, so that the client (and the sign-in window's
// views it holds) goes after them and after the work they left, before the application object.
struct BackendClientAtExit {
    ~BackendClientAtExit() { tamvelo::SharedBackend::end(); }
};

}  // namespace

int main(int argc, char* argv[]) {
    // The web sign-in window needs WebEngine set up before the application object; as root it
    // only starts without its sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The sign-in callback comes back to the sign-in window through its own scheme.
    tamvelo::WebAuthenticationWindow::registerCallbackScheme(tamvelo::SecureConfiguration::googleRedirectURL());
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    // The owner of every background job: at quit it stops them and waits, and it goes before
    // the application object, so no job outlives the application.
    tamvelo::BackgroundWork backgroundWork;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &backgroundWork, [&backgroundWork] { backgroundWork.stop(); });
    const BackendClientAtExit backendClient;
    // The objects below cancel their tasks as they go, once the event loop has ended: the
    // wake-ups they post run then, before the backend client, the background owner and the
    // application object.
    const PostedWorkLeftAtExit postedWorkLeft;
    app.setOrganizationName(QStringLiteral("Tamvelo"));
    app.setApplicationName(QStringLiteral("Tamvelo"));

    // One instance per user: a second start hands its links over and ends.
    auto instance = std::make_unique<tamvelo::SingleInstance>();
    if (instance->forwardOrListen(linkArguments(app.arguments()))) return 0;

    tamvelo::SceneGraphBackend::chooseBeforeFirstWindow();

    // The application language for every view: `Localization` in QML.
    tamvelo::LocalizationEnvironment localization;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &localization);
    // The desktop's own parts (file dialogs, the tray menu) mirror with the language too.
    const auto followDirection = [&localization] { QGuiApplication::setLayoutDirection(localization.layoutDirection()); };
    followDirection();
    QObject::connect(&localization, &tamvelo::LocalizationEnvironment::currentLocaleChanged, &app, followDirection);
    // Light, dark or the system's: `Appearance` in QML.
    tamvelo::AppearanceProvider appearance(tamvelo::UserDefaults::standard());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &appearance);

    tamvelo::TamveloMacApp shell(tamvelo::UserDefaults::standard(), appearance);
    // A desktop session that ends sends SIGTERM: the program quits as its Quit command does.
    tamvelo::TerminationSignal termination;
    QObject::connect(&termination, &tamvelo::TerminationSignal::received, &shell, &tamvelo::TamveloMacApp::quit);

    QQmlApplicationEngine engine;
    tamvelo::QmlTypes::prepare(engine);
    shell.registerWithEngine(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(tamvelo::QmlTypes::view(QStringLiteral("app/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst())) shell.attachMainWindow(*window);

    QObject::connect(instance.get(), &tamvelo::SingleInstance::activated, &shell, &tamvelo::TamveloMacApp::handleOpenURLs);
    const QList<QUrl> startLinks = tamvelo::SingleInstance::decode(
        tamvelo::SingleInstance::encode(linkArguments(app.arguments())));
    if (!startLinks.isEmpty()) shell.handleOpenURLs(startLinks);
    const int code = app.exec();
    // An installed update starts once this instance stopped listening, so that it does not
    // hand itself over to the program it replaces.
    if (const auto program = tamvelo::UpdateController::takePendingRelaunch()) {
        instance.reset();
        if (!QProcess::startDetached(*program, {})) {
            // The new version is in place; only its start failed: say so rather than vanish.
            QMessageBox::warning(nullptr, QStringLiteral("Tamvelo"),
                                 tamvelo::L10n::localized(QStringLiteral("settings.general.update.installedRestartFailed")));
            return 1;
        }
    }
    return code;
}
