#pragma once
// The main window's ready state on a 300-slide PDF deck in the built-in viewer, with the preview,
// rail and thumbnail strip on screen in an offscreen window: the time from a slide change to
// the end of the frame drawn after it (the counter, rail, strip selection and the preview,
// which is the skeleton until the slide's render arrives). TAMVELO_BENCH_DETAIL prints each
// change. Slides are visited in a stride
// across the deck, so most changes land on a slide never drawn before. Needs a
// QGuiApplication; the views come from the application's own QML module.
#include "BenchStats.h"
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/LoopbackRadio.h"
#include "Platform/SystemClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/ShellTestSupport.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/opening/MacMainViewOpeningWiring.h"
#include "TamveloMac/presenting/PresentingWidgets.h"
#include "TamveloMac/viewer/SlideImageItem.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "support/TestPdf.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <memory>

namespace tamvelo::bench {

// Median milliseconds of a ready-state slide change; -1 when the view could not be set up.
inline double readyStateSlideChangeMs(int slides = 300, int changes = 61) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("deck.pdf"));
    if (!test::writeSlideDeckPdf(pdf, slides)) return -1;

    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.conf")));
    LocalizationManager manager(defaults, [] { return QStringList{QStringLiteral("en")}; });
    LocalizationEnvironment localization(&manager);
    AppearanceProvider appearance(defaults);
    ThemeEnvironment theme(appearance);
    DesignKit kit;
    SystemClock clock;
    FakeKeyEventPoster keys;
    FakeWorkspace workspace;
    auto viewerService = std::make_unique<PresentViewerService>(nullptr, nullptr, &clock);
    PresentViewerService* viewer = viewerService.get();
    PresentationControlService::Environment environment{keys, workspace, clock, {}, nullptr, {}, {}};
    environment.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
    PresentationControlService control(environment, std::make_unique<PresentViewerAdapter>(std::move(viewerService)));

    QQmlEngine engine;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &localization);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &appearance);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Theme", &theme);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Kit", &kit);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Presentation", &control);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Viewer", viewer);
    // The main window's view state, which the ready pane reads; the back button's routes are
    // not measured: a bare object stands in for them.
    LoopbackRadio radio;
    BluetoothPeripheralService bluetooth([&radio] { return radio.makePeripheralManager(); }, clock, defaults);
    MacAppState appState;
    test::ScriptedAuthState auth;
    MacMainViewState mainState(MacMainViewState::Services{bluetooth, control});
    MacMainView mainView(mainState, appState, auth, defaults);
    QObject opening;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainView", &mainView);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Opening", &opening);
    QmlTypes::prepare(engine);
    PresentingWidgets::registerTypes(engine, viewer);

    TamveloPresentation deck{QUuid::createUuid(), QStringLiteral("Bench deck"), SourceFormat::pdf,
                             QUrl::fromLocalFile(pdf), {}, {}, QDateTime::currentDateTimeUtc()};
    for (int i = 1; i <= slides; ++i) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
    deck.setNotes(QStringLiteral("Open with the customer story."), 1);
    control.loadFromLibrary(deck);

    QQuickWindow window;
    window.resize(1100, 760);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamvelo\n"
                      "MacMainReadyContent { width: 1100; height: 760 }",
                      QUrl(QStringLiteral("qrc:/tests/Bench.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* view = qobject_cast<QQuickItem*>(object.get());
    if (!view) {
        std::fprintf(stderr, "ready state view: %s\n", qPrintable(component.errorString()));
        return -1;
    }
    view->setParentItem(window.contentItem());
    window.show();
    // Settle: the first slide drawn, the strip built.
    QDeadlineTimer settle(3000);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // A change ends when the window has drawn the frame after it (the counter, rail, strip
    // selection, and the preview's skeleton or image).
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    std::vector<double> times;
    qint64 slide = 1;
    for (int i = 0; i < changes; ++i) {
        slide = (slide + 37 - 1) % slides + 1;
        swapped = false;
        QElapsedTimer timer;
        timer.start();
        control.goToSlide(slide);
        const double changed = double(timer.nsecsElapsed()) / 1e6;
        window.requestUpdate();
        QDeadlineTimer limit(2000);
        while (!swapped && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("TAMVELO_BENCH_DETAIL"))
            std::fprintf(stderr, "slide %lld: change %.1f ms, frame %.1f ms\n", slide, changed, times.back() - changed);
        // Let the renders and the strip's scrolling finish before the next change.
        QDeadlineTimer pause(250);
        while (!pause.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return median(times);
}

}  // namespace tamvelo::bench
