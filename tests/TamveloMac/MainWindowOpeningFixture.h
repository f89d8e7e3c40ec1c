#pragma once
// The main window's opening routes over a real built-in viewer and control service, a real
// encrypted cache in a scratch folder, and time on the manual clock. Opening a file in its
// default application is recorded; the library's downloader is a stand-in the test scripts (it
// writes into the real cache or fails).
#include "Platform/MemoryKeychain.h"
#include "PresentingWidgetsFixture.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"
#include "TamveloMac/opening/MacMainViewOpeningWiring.h"
#include "TamveloMac/sync/LocalCacheManager.h"

#include <QSignalSpy>

namespace tamvelo::test {

class MainWindowOpeningFixture : public PresentingWidgetsFixture {
protected:
    void SetUp() override {
        PresentingWidgetsFixture::SetUp();
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Opening", &opening);
        QObject::connect(&opening, &MacMainViewOpeningRoutes::sectionRequested, [this](const QString& s) { sections << s; });
        QObject::connect(&opening, &MacMainViewOpeningRoutes::browserURLRequested, [this](const QUrl& url) {
            sections << QStringLiteral("url:") + url.toString();
        });
    }

    // A PDF of `pages` pages in the scratch folder.
    QUrl pdfFile(const QString& name, int pages) {
        const QString path = m_dir.file(name);
        writePdf(path, pages);
        return QUrl::fromLocalFile(path);
    }

    static PresentationDTO libraryDeck(const QString& name, SourceFormatDTO format, qint64 slides = 0) {
        PresentationDTO deck;
        deck.id = QUuid::createUuid();
        deck.name = name;
        deck.sourceFormat = format;
        deck.slideCount = slides;
        return deck;
    }

    static SlideDTO slide(const PresentationDTO& deck, qint64 number, std::optional<QString> notes = std::nullopt) {
        SlideDTO record;
        record.id = QUuid::createUuid();
        record.presentationId = deck.id;
        record.slideNumber = number;
        record.notes = std::move(notes);
        return record;
    }

    MemoryKeychain keychain;
    LocalCacheManager cache{m_dir.file(QStringLiteral("cache")), keychain};
    MacAppState appState;
    QList<QUrl> openedWithDefaultApp;
    int downloads = 0;
    // What the scripted download does; it succeeds without caching anything unless set.
    std::function<void(const PresentationDTO&)> downloadBehaviour;
    QStringList sections;
    // The decks handed to the upload, with their files.
    QList<std::pair<QString, QUrl>> ingested;
    MacMainViewOpeningRoutes opening{MacMainViewOpeningRoutes::Environment{
        *control,
        viewer,
        clock,
        cache,
        [this](const QUrl& url) {
            openedWithDefaultApp << url;
            return true;
        },
        [this](PresentationDTO deck, QList<SlideDTO>) -> QCoro::Task<> {
            ++downloads;
            if (downloadBehaviour) downloadBehaviour(deck);
            co_return;
        },
        [this](const TamveloPresentation& deck, const QUrl& file) { ingested.append({deck.name, file}); },
        {},
        &appState,
        &floating,
        {}}};
};

}  // namespace tamvelo::test
