// Bringing a deck into the viewer: importing a file and loading a library presentation.
#include "TamveloServices/PresentViewerService.h"

#include "Platform/BackgroundWork.h"
#include "TamveloCore/L10n.h"
#include "TamveloServices/PdfRenderQueue.h"
#include "TamveloServices/PowerPointSlideCounter.h"
#include "TamveloServices/NotesStorage.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPdfDocument>
#include <QtConcurrent>

namespace tamvelo {

namespace {

std::vector<TamveloSlide> placeholderSlides(qint64 count) {
    std::vector<TamveloSlide> slides;
    slides.reserve(size_t(std::max<qint64>(count, 0)));
    for (qint64 number = 1; number <= count; ++number) slides.push_back(TamveloSlide{QUuid::createUuid(), number, {}, {}, {}, {}});
    return slides;
}

TamveloPresentation newPresentation(const QUrl& url, SourceFormat format, std::vector<TamveloSlide> slides) {
    return TamveloPresentation{QUuid::createUuid(), QFileInfo(url.path()).completeBaseName(), format, url,
                               std::move(slides), {}, QDateTime::currentDateTimeUtc()};
}

std::unique_ptr<QPdfDocument> openPdf(const QString& path) {
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(path) != QPdfDocument::Error::None) return nullptr;
    return document;
}

// The format of a file the viewer takes; an error a user can read for any other file.
SourceFormat checkedFormat(const QUrl& url) {
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    const QString path = url.toLocalFile();
    std::optional<SourceFormat> format;
    if (extension == QLatin1String("pdf")) format = SourceFormat::pdf;
    else if (extension == QLatin1String("pptx") || extension == QLatin1String("ppt")) format = SourceFormat::pptx;
    else if (extension == QLatin1String("key")) format = SourceFormat::keynote;
    if (!format) throw ImportError(ImportError::UnsupportedFormat{extension});
    // A file that is not there is reported as such, not imported as an empty package.
    if (path.isEmpty() || !QFileInfo::exists(path)) throw ImportError(ImportError::FileNotFound{});
    return *format;
}

int checkedPageCount(const QPdfDocument* document) {
    if (!document) throw ImportError(ImportError::CorruptedFile{});
    const int pages = document->pageCount();
    if (pages <= 0) throw ImportError(ImportError::EmptyPresentation{});
    return pages;
}

// The slide count of a package deck. A .pptx is a ZIP package that lists its slides: one that
// is no package, or lists none, is refused. Other packages (.ppt, .key) cannot be read here
// and count as one slide.
QFuture<qint64> countPackageSlides(const QString& path, SourceFormat format) {
    const bool readable = format == SourceFormat::pptx && QFileInfo(path).suffix().toLower() == QLatin1String("pptx");
    return QtConcurrent::run(&BackgroundWork::shared().pool(), [path, readable]() -> qint64 {
        if (!readable) return 1;
        const std::optional<qint64> slides = PowerPointSlideCounter::readPackageSlideCount(path);
        return slides ? *slides : -1;
    });
}

qint64 checkedSlideCount(qint64 count) {
    if (count < 0) throw ImportError(ImportError::CorruptedFile{});
    if (count == 0) throw ImportError(ImportError::EmptyPresentation{});
    return count;
}

}  // namespace

QCoro::Task<TamveloPresentation> PresentViewerService::readPresentation(QUrl url) {
    const SourceFormat format = checkedFormat(url);
    const QString path = url.toLocalFile();
    if (format == SourceFormat::pdf) {
        const auto document = openPdf(path);
        co_return newPresentation(url, format, placeholderSlides(checkedPageCount(document.get())));
    }
    QFuture<qint64> counting = countPackageSlides(path, format);
    const qint64 counted = co_await counting;
    co_return newPresentation(url, format, placeholderSlides(checkedSlideCount(counted)));
}

QCoro::Task<> PresentViewerService::importPresentation(const QUrl& url) {
    const CancellationToken lifetime = m_lifetime.token();  // read after the awaits without the viewer
    setState(ViewerState{ViewerState::Loading{0.0, L10n::Viewer::openingFile()}});
    try {
        auto importing = importFile(url);
        std::optional<TamveloPresentation> imported = co_await importing;
        if (lifetime.isCancelled() || !imported) co_return;
        setPresentation(std::move(imported));
        applyStoredNotes();
        setCurrentSlide(1);
        setState(ViewerState{ViewerState::Ready{}});
        startThumbnailGeneration();
        m_logger.info(u"Loaded: %s (%ld slides)", m_presentation->name, m_presentation->slideCount());
    } catch (const ImportError& error) {
        if (lifetime.isCancelled()) co_return;
        setState(ViewerState{ViewerState::Failed{error}});
        m_logger.error(u"Import error: %@", error.errorDescription());
    } catch (const std::exception& error) {
        if (lifetime.isCancelled()) co_return;
        const ImportError failure(ImportError::ConversionFailed{QString::fromUtf8(error.what())});
        setState(ViewerState{ViewerState::Failed{failure}});
        m_logger.error(u"Error: %@", failure.errorDescription());
    }
}

QCoro::Task<std::optional<TamveloPresentation>> PresentViewerService::importFile(const QUrl& url) {
    const CancellationToken lifetime = m_lifetime.token();
    const QString path = url.toLocalFile();
    const std::optional<SourceFormat> format = checkedFormat(url);

    if (*format == SourceFormat::pdf) {
        setState(ViewerState{ViewerState::Loading{0.1, L10n::Viewer::loadingPDF()}});
        auto document = openPdf(path);
        const int pages = checkedPageCount(document.get());
        // The previous deck's pages leave the caches with its document.
        openPdfDocument(std::move(document), path);
        co_return newPresentation(url, SourceFormat::pdf, placeholderSlides(pages));
    }

    const bool isKeynote = *format == SourceFormat::keynote;
    setState(ViewerState{ViewerState::Loading{
        0.5, isKeynote ? L10n::Viewer::preparingKeynote() : L10n::Viewer::preparingPowerPoint()}});
    // Built apart from the await: g++ 12 destroys temporaries inside a co_await twice.
    QFuture<qint64> counting = countPackageSlides(path, *format);
    const qint64 counted = co_await counting;
    if (lifetime.isCancelled()) co_return std::nullopt;
    const qint64 count = checkedSlideCount(counted);
    // A package deck has no pages to render: keeping the previous PDF would draw its slides.
    openPdfDocument(nullptr, QString());
    co_return newPresentation(url, *format, placeholderSlides(count));
}

void PresentViewerService::applyStoredNotes() {
    if (!m_presentation || !m_notesStore) return;
    for (const auto& [slide, text] : m_notesStore->loadNotes(m_presentation->id)) m_presentation->setNotes(text, slide);
    emit presentationChanged();
}

void PresentViewerService::loadFromLibrary(const TamveloPresentation& presentation) {
    closePresentation();
    setPresentation(presentation);

    if (m_presentation->sourceFormat == SourceFormat::pdf && m_presentation->sourceURL) {
        const QString path = m_presentation->sourceURL->toLocalFile();
        if (auto document = openPdf(path)) {
            const int pages = document->pageCount();
            openPdfDocument(std::move(document), path);
            if (pages != m_presentation->slideCount()) {
                const std::map<qint64, QString> notes = m_presentation->notes;
                m_presentation->slides = placeholderSlides(pages);
                for (const auto& [slide, text] : notes) m_presentation->setNotes(text, slide);
                emit presentationChanged();
            }
        }
    }
    setCurrentSlide(1);
    setState(ViewerState{ViewerState::Ready{}});
    applyStoredNotes();
    startThumbnailGeneration();
    m_logger.info(u"Loaded presentation from library: %s (%ld slides)", m_presentation->name,
                  m_presentation->slideCount());
}

}  // namespace tamvelo
