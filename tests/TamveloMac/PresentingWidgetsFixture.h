#pragma once
// A QML engine with the application's shared objects, the presenting widgets' types and a
// real built-in viewer driven by presentation control (windows recorded, time manual), for
// the presenting widgets' tests. Decks are generated PDFs rendered by QtPdf.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloMac/presenting/PresentingWidgets.h"
#include "TamveloMac/viewer/SlideImageItem.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/ViewerTestSupport.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>
#include <gtest/gtest.h>

namespace tamvelo::test {

class PresentingWidgetsFixture : public ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Presentation", control.get());
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Viewer", viewer);
    }

    // A PDF deck of `slides` pages loaded into the viewer through presentation control.
    void loadDeck(int slides, std::map<qint64, QString> notes = {}, const QUuid& id = QUuid::createUuid()) {
        const QString path = m_dir.file(QStringLiteral("Deck%1.pdf").arg(slides));
        writePdf(path, slides);
        TamveloPresentation deck{id, QStringLiteral("Deck"), SourceFormat::pdf,
                                 QUrl::fromLocalFile(path), {}, {}, QDateTime::currentDateTimeUtc()};
        for (int i = 1; i <= slides; ++i) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
        for (const auto& [slide, text] : notes) deck.setNotes(text, slide);
        control->loadFromLibrary(deck);
    }

    std::unique_ptr<QObject> create(const QByteArray& body) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tamvelo\n" + body,
                          QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    // A view of QML type `type`, as large as its shown window. The window is declared first, so
    // the view goes before it.
    struct ShownView {
        QQuickWindow window;
        std::unique_ptr<QObject> object;
        QQuickItem* view = nullptr;
    };
    std::unique_ptr<ShownView> showView(const QByteArray& type, QSize size) {
        auto shown = std::make_unique<ShownView>();
        shown->window.resize(size);
        shown->object = create(type + " { width: " + QByteArray::number(size.width()) +
                               "; height: " + QByteArray::number(size.height()) + " }");
        shown->view = qobject_cast<QQuickItem*>(shown->object.get());
        EXPECT_TRUE(shown->view) << type.constData() << " is not an item";
        if (!shown->view) return shown;
        shown->view->setParentItem(shown->window.contentItem());
        shown->window.show();
        return shown;
    }

    static QString screenshotPath(const QString& name) {
        QDir().mkpath(QStringLiteral(TAMVELO_SCREENSHOT_DIR));
        return QStringLiteral(TAMVELO_SCREENSHOT_DIR "/") + name;
    }

    ManualClock clock;
    RecordingWindowHost host;
    FakeKeyEventPoster keys;
    FakeWorkspace workspace;
    PresentViewerService* viewer = nullptr;
    std::unique_ptr<PresentationControlService> control = [this] {
        host.screenList = {ViewerScreen{QStringLiteral("Main"), QRect(0, 0, 1920, 1080)}};
        host.main = host.screenList.front();
        auto service = std::make_unique<PresentViewerService>(nullptr, &host, &clock);
        viewer = service.get();
        PresentationControlService::Environment env{keys, workspace, clock, {}, nullptr, {}, {}};
        env.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
        return std::make_unique<PresentationControlService>(env, std::make_unique<PresentViewerAdapter>(std::move(service)));
    }();
    test::ViewEngine engine;
    // As the program puts them in: the widgets' types, the presenter display and the floating
    // control bubble, which the views read as FloatingControl.
    PresentingWidgets widgets{engine, QmlTypes::viewsRoot(), *control, viewer, clock};
    FloatingControlWindowController& floating = widgets.floatingControl();
};

}  // namespace tamvelo::test
