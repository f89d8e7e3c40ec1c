#include "TamveloData/LinksRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

#include <QUrl>

namespace tamvelo {

namespace {

struct LinkUpdate {
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<LinkType> linkType;
    TAMVELO_JSON_KEYED_FIELDS(LinkUpdate, (title, "title"), (url, "url"), (linkType, "link_type"))
};

struct ReorderParams {
    QUuid pPresentationId;
    QList<QUuid> pOrderedIds;
    TAMVELO_JSON_KEYED_FIELDS(ReorderParams, (pPresentationId, "p_presentation_id"), (pOrderedIds, "p_ordered_ids"))
};

WriteOptions linkRowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

void requireOpenable(const QString& url) {
    if (!LinksRepository::isOpenableAddress(url))
        throw RepositoryError::invalidData(QStringLiteral("A link must be an http or https address."));
}

}  // namespace

LinksRepository::LinksRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("LinksRepo"), std::move(owner)) {}

bool LinksRepository::isOpenableAddress(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

QCoro::Task<QList<PresentationLinkDTO>> LinksRepository::fetchLinks(QUuid presentationId) {
    FilterBuilder query = selectAll(Table::presentationLinks);
    query.eq(Column::presentationId, presentationId).order(Column::displayOrder, OrderOptions{true, false});
    const auto links = co_await query.value<QList<PresentationLinkDTO>>();
    logger().debug(u"Fetched %ld links for presentation %s", links.size(), upperUUIDString(presentationId));
    co_return links;
}

QCoro::Task<std::optional<PresentationLinkDTO>> LinksRepository::fetchLink(QUuid linkId) {
    FilterBuilder query = selectAll(Table::presentationLinks);
    query.eq(QStringLiteral("id"), linkId).limit(1);
    const auto links = co_await query.value<QList<PresentationLinkDTO>>();
    co_return links.isEmpty() ? std::nullopt : std::optional(links.first());
}

QCoro::Task<PresentationLinkDTO> LinksRepository::addLink(PresentationLinkDTO::Insert link) {
    requireOpenable(link.url);
    FilterBuilder insert = from(Table::presentationLinks).insert(link, linkRowsBack());
    insert.single();
    const auto row = co_await insert.value<PresentationLinkDTO>();
    logger().info(u"Added link: %s", row.title);
    co_return row;
}

QCoro::Task<PresentationLinkDTO> LinksRepository::updateLink(QUuid linkId, std::optional<QString> title,
                                                             std::optional<QString> url,
                                                             std::optional<LinkType> linkType) {
    if (url) requireOpenable(*url);
    const LinkUpdate changes{std::move(title), std::move(url), linkType};
    FilterBuilder write = from(Table::presentationLinks).update(changes, linkRowsBack());
    write.eq(QStringLiteral("id"), linkId).single();
    const auto row = co_await write.value<PresentationLinkDTO>();
    logger().debug(u"Updated link: %s", upperUUIDString(linkId));
    co_return row;
}

QCoro::Task<> LinksRepository::reorderLinks(QUuid presentationId, QList<QUuid> orderedIds) {
    const qsizetype count = orderedIds.size();
    const ReorderParams params{presentationId, std::move(orderedIds)};
    const FilterBuilder request = rpc(RPC::reorderLinks, params);
    co_await request.execute();
    logger().debug(u"Reordered %ld links for presentation %s", count, upperUUIDString(presentationId));
}

QCoro::Task<> LinksRepository::deleteLink(QUuid linkId) {
    FilterBuilder remove = from(Table::presentationLinks).remove(linkRowsBack());
    remove.eq(QStringLiteral("id"), linkId);
    co_await remove.execute();
    logger().debug(u"Deleted link: %s", upperUUIDString(linkId));
}

}  // namespace tamvelo
