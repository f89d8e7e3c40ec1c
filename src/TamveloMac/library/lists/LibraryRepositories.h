#pragma once
// The repositories and the file storage the library view model works through. Shared, so an
// operation still running when its view model goes keeps what it awaits alive.
#include "Platform/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace tamvelo {

class BackendClient;
class LinksRepository;
class PresentationFoldersRepositoryProtocol;
class PresentationsRepositoryProtocol;
class Repositories;
class ScriptsRepositoryProtocol;
class SlidesRepository;
class SpeechFoldersRepository;

struct LibraryRepositories {
    std::shared_ptr<PresentationsRepositoryProtocol> presentations;
    std::shared_ptr<PresentationFoldersRepositoryProtocol> folders;
    std::shared_ptr<SpeechFoldersRepository> speechFolders;
    std::shared_ptr<SlidesRepository> slides;
    std::shared_ptr<ScriptsRepositoryProtocol> scripts;
    std::shared_ptr<LinksRepository> links;
    // The bytes of one stored object: bucket, path; the request is also tied to the token.
    std::function<QCoro::Task<QByteArray>(QString, QString, CancellationToken)> download;

    // The bundle's repositories, and the others over the same client, which must outlive them;
    // all tied to the bundle's lifetime.
    static LibraryRepositories over(const Repositories& bundle, BackendClient& client);
};

}  // namespace tamvelo
