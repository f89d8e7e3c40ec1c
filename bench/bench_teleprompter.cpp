// The teleprompter on a 5,000-word script, drawn offscreen in an 800 × 600 window: the time from
// creating the view to its first drawn frame (open_ms), then, while it scrolls at the default
// speed for 10 seconds, the time each frame takes from the end of its animation step to the
// swap of its buffer (frame_p99_ms, the 99th percentile; 16.7 ms keeps 60 frames a second).
// The views come from the application's own QML module.
#include "BenchProgram.h"
#include "BenchSize.h"
#include "BenchStats.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/ThemeEnvironment.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace tamvelo;

namespace {

// 5,000 words in paragraphs of 100, as a speech is written.
QString speechOf(int words) {
    static const QStringList vocabulary = QString(
        "today we look at how our team learned to ship smaller changes more often and why that made "
        "every release calmer for customers and for the people who build the product")
        .split(' ');
    QStringList paragraphs;
    QStringList paragraph;
    for (int i = 0; i < words; ++i) {
        paragraph << vocabulary[i % vocabulary.size()];
        if (paragraph.size() == 100) {
            paragraphs << paragraph.join(' ') + '.';
            paragraph.clear();
        }
    }
    if (!paragraph.isEmpty()) paragraphs << paragraph.join(' ') + '.';
    return paragraphs.join("\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.conf")));
    LocalizationManager manager(defaults, [] { return QStringList{QStringLiteral("en")}; });
    LocalizationEnvironment localization(&manager);
    AppearanceProvider appearance(defaults);
    ThemeEnvironment theme(appearance);
    DesignKit kit;
    QQmlEngine engine;
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &localization);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &appearance);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Theme", &theme);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Kit", &kit);
    QmlTypes::prepare(engine);

    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();

    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    const QString speech = speechOf(bench::sized(5000, 500));

    // The program has its views' types loaded long before a teleprompter opens: so does the
    // benchmark, with one teleprompter of a single line opened and closed first.
    QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("scripts/MacTeleprompterView.qml")));
    {
        std::unique_ptr<QObject> warmUp(component.createWithInitialProperties(
            {{QStringLiteral("scriptName"), QStringLiteral("Warm-up")}, {QStringLiteral("scriptContent"), QStringLiteral("Hello.")}}));
        if (auto* item = qobject_cast<QQuickItem*>(warmUp.get())) item->setParentItem(window.contentItem());
        swapped = false;
        window.requestUpdate();
        QDeadlineTimer shown(5000);
        while (!swapped && !shown.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QCoreApplication::processEvents();

    QElapsedTimer opening;
    opening.start();
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("scriptName"), QStringLiteral("Bench speech")}, {QStringLiteral("scriptContent"), speech}}));
    auto* view = qobject_cast<QQuickItem*>(object.get());
    if (!view) {
        std::fprintf(stderr, "teleprompter view: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    view->setSize(QSizeF(800, 600));
    view->setParentItem(window.contentItem());
    const double createdMs = double(opening.nsecsElapsed()) / 1e6;
    swapped = false;
    window.requestUpdate();
    QDeadlineTimer limit(5000);
    while (!swapped && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double openMs = double(opening.nsecsElapsed()) / 1e6;

    // Each frame's work: from the animation step that moved the text to the swap.
    std::vector<double> frames;
    QElapsedTimer frame;
    QObject::connect(&window, &QQuickWindow::afterAnimating, [&frame] { frame.start(); });
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        if (frame.isValid()) frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        frame.invalidate();
    });
    QObject* prompter = view->property("prompter").value<QObject*>();
    QObject* scroller = view->property("scroller").value<QObject*>();
    prompter->setProperty("isPlaying", true);
    const double startY = scroller->property("contentY").toDouble();
    QDeadlineTimer run(bench::sized(10000, 1000));
    while (!run.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double scrolled = scroller->property("contentY").toDouble() - startY;

    std::printf("frames=%zu\n", frames.size());
    std::printf("scrolled_px=%.0f\n", scrolled);
    std::printf("frame_p50_ms=%.2f\n", bench::percentile(frames, 50));
    std::printf("open_create_ms=%.1f\n", createdMs);
    std::printf("open_ms=%.1f\n", openMs);
    std::printf("frame_p99_ms=%.2f\n", bench::percentile(frames, 99));
    return frames.empty() || scrolled <= 0 ? 1 : 0;
}
