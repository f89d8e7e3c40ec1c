#pragma once
// The links of presentations in the backend: table "presentation_links" and "reorder_links".
// Requests go out with whatever session the client holds; the backend keeps them to the
// user's presentations. Only http and https addresses are stored. Stateless; main thread.
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/RepositoryBase.h"

#include <QList>
#include <optional>

namespace tamvelo {

class LinksRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit LinksRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // By display order.
    QCoro::Task<QList<PresentationLinkDTO>> fetchLinks(QUuid presentationId);
    QCoro::Task<std::optional<PresentationLinkDTO>> fetchLink(QUuid linkId);
    // Throws RepositoryError::invalidData, sending nothing, for an address that is not http
    // or https; so does updateLink for a new address.
    QCoro::Task<PresentationLinkDTO> addLink(PresentationLinkDTO::Insert link);
    QCoro::Task<PresentationLinkDTO> updateLink(QUuid linkId, std::optional<QString> title, std::optional<QString> url,
                                                std::optional<LinkType> linkType);
    QCoro::Task<> reorderLinks(QUuid presentationId, QList<QUuid> orderedIds);
    QCoro::Task<> deleteLink(QUuid linkId);

    // Whether `url` is an absolute http or https address with a host.
    static bool isOpenableAddress(const QString& url);
};

}  // namespace tamvelo
