#include "TamveloMac/library/lists/LibraryRepositories.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/StorageBucket.h"
#include "BackendClient/StorageClient.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/SpeechFoldersRepository.h"

namespace tamvelo {

LibraryRepositories LibraryRepositories::over(const Repositories& bundle, BackendClient& client) {
    LibraryRepositories result;
    result.presentations = bundle.presentations();
    result.folders = bundle.presentationFolders();
    const CancellationToken owner = bundle.lifetime();
    result.speechFolders = std::make_shared<SpeechFoldersRepository>(client, owner);
    result.slides = std::make_shared<SlidesRepository>(client, owner);
    result.scripts = bundle.scripts();
    result.links = std::make_shared<LinksRepository>(client, owner);
    result.download = [&client, owner](QString bucket, QString path, CancellationToken token) -> QCoro::Task<QByteArray> {
        const StorageBucket store = client.storage().from(bucket);
        const CancellationToken tied = owner.joined(token);
        co_return co_await store.download(path, tied);
    };
    return result;
}

}  // namespace tamvelo
