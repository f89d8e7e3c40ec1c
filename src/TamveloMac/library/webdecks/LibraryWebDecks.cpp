// The links of the presentation on the detail page, and web decks saved as presentations.
#include "TamveloMac/library/webdecks/LibraryWebDecks.h"

#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/deckpage/PresentationDetail.h"

#include <QRegularExpression>
#include <QUrl>

namespace tamvelo {

LibraryWebDecks::LibraryWebDecks(LibraryLists& lists, PresentationDetail& detail, QObject* parent)
    : QObject(parent), m_lists(lists), m_detail(detail) {
    m_webLinksPathModel = new RecordListModel<FolderDTO>(this);
    m_filteredWebLinksModel = new RecordListModel<PresentationDTO>(this);
    m_webLinksModel = new RecordListModel<PresentationDTO>(this);
    m_starredWebLinksModel = new RecordListModel<PresentationDTO>(this);
    m_webLinksSubfoldersModel = new RecordListModel<FolderDTO>(this);
    connect(&lists, &LibraryLists::listsChanged, this, &LibraryWebDecks::refreshDerivedLists);
}

#define TAMVELO_LIBRARY_SETTER(Type, name, member, signal, derived) \
    void LibraryWebDecks::name(Type value) {                        \
        member = std::move(value);                                  \
        emit signal();                                              \
        if (derived) refreshDerivedLists();                         \
    }
TAMVELO_LIBRARY_SETTER(LibrarySort, setWebLinksSort, m_webLinksSort, webLinksSortChanged, true)
TAMVELO_LIBRARY_SETTER(bool, setWebLinksStarredOnly, m_webLinksStarredOnly, webLinksStarredOnlyChanged, true)
TAMVELO_LIBRARY_SETTER(const QString&, setWebLinksSearchQuery, m_webLinksSearchQuery, webLinksSearchQueryChanged, true)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingAddURLSheet, m_isShowingAddURLSheet, isShowingAddURLSheetChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentWebLinksFolder, m_currentWebLinksFolder,
                       currentWebLinksFolderChanged, true)
#undef TAMVELO_LIBRARY_SETTER

void LibraryWebDecks::setCurrentWebLinksFolderPath(QList<FolderDTO> value) {
    m_currentWebLinksFolderPath = std::move(value);
    m_webLinksPathModel->setItems(m_currentWebLinksFolderPath);
}

void LibraryWebDecks::refreshDerivedLists() {
    m_filteredWebLinksModel->setItems(filteredWebLinks());
    m_webLinksModel->setItems(webLinks());
    m_starredWebLinksModel->setItems(starredWebLinks());
    m_webLinksSubfoldersModel->setItems(currentWebLinksSubfolders());
}

QString LibraryWebDecks::webLinksSortText() const { return json::rawValue(m_webLinksSort); }
void LibraryWebDecks::setWebLinksSortText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibrarySort>(value)) setWebLinksSort(*parsed);
}

// --- Folder navigation ---

void LibraryWebDecks::openWebLinksFolder(const FolderDTO& folder) {
    if (m_currentWebLinksFolder) setCurrentWebLinksFolderPath(m_currentWebLinksFolderPath + QList{*m_currentWebLinksFolder});
    setCurrentWebLinksFolder(folder);
}

void LibraryWebDecks::navigateWebLinksFolderUp() {
    QList<FolderDTO> path = m_currentWebLinksFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentWebLinksFolderPath(path);
    setCurrentWebLinksFolder(parent);
}

void LibraryWebDecks::navigateToWebLinksRoot() {
    setCurrentWebLinksFolder(std::nullopt);
    setCurrentWebLinksFolderPath({});
}

void LibraryWebDecks::openWebLinksFolder(const QString& id) {
    if (const auto folder = LibraryLists::folderById(m_lists.folders(), id)) openWebLinksFolder(*folder);
}

void LibraryWebDecks::reset() { navigateToWebLinksRoot(); }

// --- Links ---

QCoro::Task<bool> LibraryWebDecks::addLink(QUuid presentationId, QString url, QString title) {
    const auto repo = m_lists.repositories().links;
    PresentationLinkDTO::Insert link;
    link.presentationId = presentationId;
    link.url = url;
    link.title = title;
    link.linkType = LinkType::resource;
    link.displayOrder = 0;
    PresentationLinkDTO stored;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { stored = co_await repo->addLink(link); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to add link: %@", true));
    if (!succeeded) co_return false;
    m_detail.addStoredLink(stored);
    co_return true;
}

QCoro::Task<> LibraryWebDecks::deleteLink(QUuid linkId) {
    const auto repo = m_lists.repositories().links;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->deleteLink(linkId); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to delete link: %@", true));
    if (!succeeded) co_return;
    m_detail.removeDeletedLink(linkId);
}

bool LibraryWebDecks::hasPresentationWithExternalURL(const QString& url) const {
    // Canonically equivalent texts are the same address; nothing else is normalised.
    const QString wanted = url.normalized(QString::NormalizationForm_C);
    for (const PresentationDTO& presentation : m_lists.presentations())
        if (presentation.externalUrl && presentation.externalUrl->normalized(QString::NormalizationForm_C) == wanted)
            return true;
    return false;
}

SourceFormatDTO LibraryWebDecks::sourceFormatFor(PresentationPlatform platform) {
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

QString LibraryWebDecks::hostAsTyped(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return {};
    // The parser lower-cases the host; the name keeps the letters the user typed, taken from the
    // authority between "://" and the path, without user info and port.
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) return parsed.host();
    QStringView authority = QStringView(url).mid(schemeEnd + 3);
    const qsizetype authorityEnd = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (authorityEnd >= 0) authority = authority.left(authorityEnd);
    authority = authority.mid(authority.lastIndexOf(u'@') + 1);
    const qsizetype port = authority.lastIndexOf(u':');
    if (port >= 0 && !authority.endsWith(u']')) authority = authority.left(port);
    const QString typed = authority.toString();
    return typed.compare(parsed.host(), Qt::CaseInsensitive) == 0 ? typed : parsed.host();
}

QString LibraryWebDecks::webPresentationName(const QString& url, const QString& title) {
    if (!title.isEmpty()) return title;
    const QString host = hostAsTyped(url);
    return host.isEmpty() ? url : host;
}

QCoro::Task<bool> LibraryWebDecks::saveWebPresentation(QString url, QString title, PresentationPlatform platform) {
    const auto repo = m_lists.repositories().presentations;
    const QString name = webPresentationName(url, title);
    PresentationDTO stored;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> {
        PresentationDTO::Insert insert;
        insert.userId = co_await repo->requireUserId();
        insert.name = name;
        insert.sourceFormat = sourceFormatFor(platform);
        insert.externalUrl = url;
        insert.isStarred = false;
        stored = co_await repo->create(insert);
    };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to save web presentation: %@"));
    if (!succeeded) co_return false;
    m_lists.setPresentations(QList<PresentationDTO>{stored} + m_lists.presentations());
    m_lists.logger().info(u"Saved web presentation: %s", name);
    co_return true;
}

void LibraryWebDecks::addLink(const QString& presentationId, const QString& url, const QString& title) {
    const std::optional<QUuid> id = libraryIdFromText(presentationId);
    if (!id) return;
    LibraryLists::startDetached([this, id = *id, url, title]() -> QCoro::Task<> {
        co_await m_lifetime.guard(addLink(id, url, title));
    });
}

void LibraryWebDecks::saveWebPresentation(const QString& url, const QString& title, const QString& platform) {
    const PresentationPlatform parsed =
        json::fromRawValue<PresentationPlatform>(platform).value_or(PresentationPlatform::unknown);
    LibraryLists::startDetached([this, url, title, parsed]() -> QCoro::Task<> {
        co_await m_lifetime.guard(saveWebPresentation(url, title, parsed));
    });
}

void LibraryWebDecks::deleteLink(const QString& idText) {
    const std::optional<QUuid> id = libraryIdFromText(idText);
    if (!id) return;
    LibraryLists::startDetached([this, id = *id]() -> QCoro::Task<> {
        co_await m_lifetime.guard(deleteLink(id));
    });
}

}  // namespace tamvelo
