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
    result.speechFolders = std::make_shared<SpeechFoldersRepository>(client);
    result.slides = std::make_shared<SlidesRepository>(client);
    result.scripts = bundle.scripts();
    result.links = std::make_shared<LinksRepository>(client);
    result.download = [&client](QString bucket, QString path) -> QCoro::Task<QByteArray> {
        const StorageBucket store = client.storage().from(bucket);
        co_return co_await store.download(path);
    };
    return result;
}

}  // namespace tamvelo
