#include "TamveloMac/sync/AssetDownloader.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloData/Bucket.h"
#include "TamveloMac/sync/LocalCacheManager.h"


namespace tamvelo {

namespace {

const Logger& downloaderLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("AssetDownloader"));
    return logger;
}

}  // namespace

AssetDownloader::AssetDownloader(BackendClient& client, LocalCacheManager& cache, Clock& clock, QObject* parent)
    : QObject(parent), m_client(&client), m_cache(&cache), m_clock(&clock) {}

void AssetDownloader::setState(DownloadState state) {
    m_state = std::move(state);
    emit stateChanged();
}

QString AssetDownloader::stateText() const {
    switch (m_state.kind) {
    case DownloadState::Kind::idle: return {};
    case DownloadState::Kind::completed: return L10n::Sync::downloadComplete();
    case DownloadState::Kind::downloading:
    case DownloadState::Kind::failed: return m_state.text;
    }
    return {};
}

QString AssetDownloader::sourceFileExtension(SourceFormatDTO format) {
    switch (format) {
    case SourceFormatDTO::pdf: return QStringLiteral("pdf");
    case SourceFormatDTO::pptx: return QStringLiteral("pptx");
    case SourceFormatDTO::keynote: return QStringLiteral("key");
    default: return QStringLiteral("unknown");
    }
}

QCoro::Task<> AssetDownloader::downloadAssets(PresentationDTO presentation, QList<SlideDTO> slides,
                                              CancellationToken deckWork) {
    const CancellationToken alive = m_lifetime.token();
    const CancellationToken token = alive.joined(deckWork);
    setState({DownloadState::Kind::downloading, L10n::Sync::downloadPreparing()});
    const TaskOutcome<void> source = co_await m_lifetime.attempt(downloadSourceFile(presentation, token));
    if (const std::exception_ptr failure = source.failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const CancellationError&) {
            setState({});  // the deck is gone: nothing failed
        } catch (const Error& error) {
            setState({DownloadState::Kind::failed, error.localizedDescription()});
            downloaderLog().error(u"Asset download failed: %@", error.localizedDescription());
        } catch (...) {
            setState({DownloadState::Kind::failed, L10n::Errors::repositoryUnknown()});
        }
        std::rethrow_exception(failure);
    }
    try {
        co_await m_lifetime.guard(downloadImages(slides, presentation, false, token));
        co_await m_lifetime.guard(downloadImages(slides, presentation, true, token));
    } catch (const CancellationError&) {
        if (!alive.isCancelled()) setState({});  // the deck is gone: nothing failed
        throw;
    }
    setState({DownloadState::Kind::completed, {}});
    downloaderLog().info(u"Downloaded all assets for %s", presentation.name);
}

QCoro::Task<> AssetDownloader::downloadSourceFile(const PresentationDTO& presentation, CancellationToken token) {
    const QString extension = sourceFileExtension(presentation.sourceFormat);
    if (m_cache->cachedSourceFileURL(presentation.id, extension)) {
        downloaderLog().debug(u"Source already cached, skipping download");
        co_return;
    }
    if (!presentation.sourceStoragePath) {
        downloaderLog().debug(u"No source storage path, skipping source download");
        co_return;
    }
    setState({DownloadState::Kind::downloading, L10n::Sync::downloadSource()});
    const QByteArray bytes =
        co_await m_client->storage().from(QString(Bucket::presentationSources)).download(*presentation.sourceStoragePath, token);
    m_cache->cacheDownloadedSourceFile(bytes, presentation.id, extension);
    downloaderLog().info(u"Downloaded source file: %s", *presentation.sourceStoragePath);
}

QCoro::Task<> AssetDownloader::downloadImages(const QList<SlideDTO>& slides, const PresentationDTO& presentation,
                                              bool thumbnails, CancellationToken token) {
    QList<SlideDTO> candidates;
    for (const SlideDTO& slide : slides)
        if (thumbnails ? slide.thumbnailPath.has_value() : slide.fullImagePath.has_value()) candidates.append(slide);
    const qint64 total = candidates.size();
    for (qint64 index = 0; index < total; ++index) {
        const SlideDTO& slide = candidates[index];
        const bool cached = thumbnails ? bool(m_cache->loadThumbnail(presentation.id, slide.slideNumber))
                                       : bool(m_cache->loadSlideImage(presentation.id, slide.slideNumber));
        if (cached) continue;
        setState({DownloadState::Kind::downloading, thumbnails ? L10n::Sync::downloadingThumbnails(index + 1, total)
                                                               : L10n::Sync::downloadingSlides(index + 1, total)});
        const QString path = thumbnails ? *slide.thumbnailPath : *slide.fullImagePath;
        std::optional<QByteArray> bytes;
        QString failure;
        try {
            bytes = co_await m_client->storage().from(QString(Bucket::presentationAssets)).download(path, token);
        } catch (const CancellationError&) {
            throw;
        } catch (const Error& error) {
            failure = error.localizedDescription();
        }
        if (bytes) {
            if (thumbnails) m_cache->saveThumbnail(*bytes, presentation.id, slide.slideNumber);
            else m_cache->saveSlideImage(*bytes, presentation.id, slide.slideNumber);
        } else if (thumbnails) {
            downloaderLog().error(u"Failed to download thumbnail %ld: %@", slide.slideNumber, failure);
        } else {
            downloaderLog().error(u"Failed to download slide %ld: %@", slide.slideNumber, failure);
        }
        if (!thumbnails) {
            try {
                co_await m_clock->sleep(kSlidePause, token);
            } catch (const CancellationError&) {
                throw;
            } catch (const std::exception&) {
            }
        }
    }
}

}  // namespace tamvelo
