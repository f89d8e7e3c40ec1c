#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Tamvelo"));
    app.setApplicationName(QStringLiteral("Tamvelo"));

    // The application language for every view: `Localization` in QML.
    tamvelo::LocalizationEnvironment localization;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &localization);
    // Light, dark or the system's appearance, and the palette in it: `Appearance` in QML.
    tamvelo::AppearanceProvider appearance(tamvelo::UserDefaults::standard());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &appearance);

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    return app.exec();
}
