// The links of the presentation on the detail page, and web decks saved as presentations.
#include "TamveloMac/library/LibraryViewModel.h"

#include "Platform/OwnerGuard.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"

#include <QUrl>
#include <algorithm>

namespace tamvelo {

QCoro::Task<> LibraryViewModel::addLink(QUuid presentationId, QString url, QString title) {
    const auto repo = m_repos.links;
    PresentationLinkDTO::Insert link;
    link.presentationId = presentationId;
    link.url = url;
    link.title = title;
    link.linkType = LinkType::resource;
    link.displayOrder = 0;
    PresentationLinkDTO stored;
    const Request call = [&]() -> QCoro::Task<> { stored = co_await repo->addLink(link); };
    const bool succeeded = co_await request(call, u"Failed to add link: %@", true);
    if (!succeeded) co_return;
    m_linksAddedDuringDetail << stored;
    setSelectedPresentationLinks(m_selectedPresentationLinks + QList<PresentationLinkDTO>{stored});
}

QCoro::Task<> LibraryViewModel::deleteLink(QUuid linkId) {
    const auto repo = m_repos.links;
    const Request call = [&]() -> QCoro::Task<> { co_await repo->deleteLink(linkId); };
    const bool succeeded = co_await request(call, u"Failed to delete link: %@", true);
    if (!succeeded) co_return;
    m_linksDeletedDuringDetail.insert(linkId);
    QList<PresentationLinkDTO> links = m_selectedPresentationLinks;
    links.removeIf([&](const PresentationLinkDTO& link) { return link.id == linkId; });
    setSelectedPresentationLinks(links);
}

QList<PresentationLinkDTO> LibraryViewModel::mergeFetchedLinks(QList<PresentationLinkDTO> fetched,
                                                               const QUuid& presentationId,
                                                               const QList<PresentationLinkDTO>& addedSince,
                                                               const QSet<QUuid>& deletedSince) {
    fetched.removeIf([&](const PresentationLinkDTO& link) { return deletedSince.contains(link.id); });
    for (const PresentationLinkDTO& added : addedSince) {
        if (added.presentationId != presentationId || deletedSince.contains(added.id)) continue;
        const bool known = std::any_of(fetched.cbegin(), fetched.cend(),
                                       [&](const PresentationLinkDTO& link) { return link.id == added.id; });
        if (!known) fetched << added;  // the fetch read before the insert
    }
    return fetched;
}

bool LibraryViewModel::hasPresentationWithExternalURL(const QString& url) const {
    // Canonically equivalent texts are the same address; nothing else is normalised.
    const QString wanted = url.normalized(QString::NormalizationForm_C);
    for (const PresentationDTO& presentation : m_presentations)
        if (presentation.externalUrl && presentation.externalUrl->normalized(QString::NormalizationForm_C) == wanted)
            return true;
    return false;
}

SourceFormatDTO LibraryViewModel::sourceFormatFor(PresentationPlatform platform) {
    switch (platform) {
    case PresentationPlatform::googleSlides: return SourceFormatDTO::googleSlides;
    case PresentationPlatform::canva: return SourceFormatDTO::canva;
    case PresentationPlatform::prezi: return SourceFormatDTO::prezi;
    case PresentationPlatform::gamma: return SourceFormatDTO::gamma;
    case PresentationPlatform::pitch: return SourceFormatDTO::pitch;
    case PresentationPlatform::beautifulAI: return SourceFormatDTO::beautifulAI;
    case PresentationPlatform::visme: return SourceFormatDTO::visme;
    case PresentationPlatform::slidebean: return SourceFormatDTO::slidebean;
    case PresentationPlatform::powtoon: return SourceFormatDTO::powtoon;
    case PresentationPlatform::mentimeter:
    case PresentationPlatform::slidesCom:
    case PresentationPlatform::revealJS:
    case PresentationPlatform::genericSlides:
    case PresentationPlatform::unknown: break;
    }
    return SourceFormatDTO::url;
}

QString LibraryViewModel::webPresentationName(const QString& url, const QString& title) {
    if (!title.isEmpty()) return title;
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.host().isEmpty()) return parsed.host();
    return url;
}

QCoro::Task<bool> LibraryViewModel::saveWebPresentation(QString url, QString title, PresentationPlatform platform) {
    const auto repo = m_repos.presentations;
    const QString name = webPresentationName(url, title);
    PresentationDTO stored;
    const Request call = [&]() -> QCoro::Task<> {
        PresentationDTO::Insert insert;
        insert.userId = co_await repo->requireUserId();
        insert.name = name;
        insert.sourceFormat = sourceFormatFor(platform);
        insert.externalUrl = url;
        insert.isStarred = false;
        stored = co_await repo->create(insert);
    };
    const bool succeeded = co_await request(call, u"Failed to save web presentation: %@");
    if (!succeeded) co_return false;
    setPresentations(QList<PresentationDTO>{stored} + m_presentations);
    m_logger.info(u"Saved web presentation: %s", name);
    co_return true;
}

void LibraryViewModel::addLink(const QString& presentationId, const QString& url, const QString& title) {
    const QUuid id = QUuid::fromString(presentationId);
    if (id.isNull()) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), id, url, title]() -> QCoro::Task<> {
        co_await self->addLink(id, url, title);
    });
}

void LibraryViewModel::saveWebPresentation(const QString& url, const QString& title, const QString& platform) {
    const PresentationPlatform parsed =
        json::fromRawValue<PresentationPlatform>(platform).value_or(PresentationPlatform::unknown);
    startDetached([self = OwnerGuard<LibraryViewModel>(this), url, title, parsed]() -> QCoro::Task<> {
        co_await self->saveWebPresentation(url, title, parsed);
    });
}

}  // namespace tamvelo
