#pragma once
// Brings a library presentation's files from backend storage into the local cache before it
// is opened: the source file, then every slide image and thumbnail the cache lacks. Objects
// are read at the paths the backend rows store and cached as received. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/SlideDTO.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace tamvelo {

class BackendClient;
class Clock;
class LocalCacheManager;

struct DownloadState {
    enum class Kind { idle, downloading, completed, failed };
    Kind kind = Kind::idle;
    QString text;  // downloading: the current step; failed: the error's description
    bool operator==(const DownloadState&) const = default;
};

class AssetDownloader : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY stateChanged)
public:
    static constexpr auto kSlidePause = std::chrono::milliseconds(30);

    // Everything passed in outlives the downloader.
    AssetDownloader(BackendClient& client, LocalCacheManager& cache, Clock& clock, QObject* parent = nullptr);

    const DownloadState& state() const { return m_state; }
    // The one line the main window shows: the step, the error, the completion text, or empty.
    QString stateText() const;
    bool isDownloading() const { return m_state.kind == DownloadState::Kind::downloading; }

    // The extension a presentation's source file is cached under.
    static QString sourceFileExtension(SourceFormatDTO format);

    // Fails with the error of the source-file download; slide and thumbnail failures are
    // logged and skipped. Ends with CancellationError, writing nothing more, once `deckWork`
    // (the deck's, ended by its deletion) is cancelled.
    QCoro::Task<> downloadAssets(PresentationDTO presentation, QList<SlideDTO> slides, CancellationToken deckWork = {});

signals:
    void stateChanged();

private:
    void setState(DownloadState state);
    // Their requests and waits are tied to `token`.
    QCoro::Task<> downloadSourceFile(const PresentationDTO& presentation, CancellationToken token);
    QCoro::Task<> downloadImages(const QList<SlideDTO>& slides, const PresentationDTO& presentation, bool thumbnails,
                                 CancellationToken token);

    // Ends as the downloader goes: its requests are tied to it, and its awaits pass through it.
    Lifetime m_lifetime;
    BackendClient* m_client;
    LocalCacheManager* m_cache;
    Clock* m_clock;
    DownloadState m_state;
};

}  // namespace tamvelo
