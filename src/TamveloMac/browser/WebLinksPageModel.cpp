#include "TamveloMac/browser/WebLinksPageModel.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocaleDigits.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloData/SourceFormatDTO.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/browser/WebLinkContextMenu.h"
#include "TamveloMac/library/LibraryViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace tamvelo {

namespace {
std::optional<QUuid> idFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}
}  // namespace

WebLinksPageModel::WebLinksPageModel(QObject* parent) : QObject(parent) {}

QObject* WebLinksPageModel::viewModel() const { return m_library; }

void WebLinksPageModel::setViewModel(QObject* viewModel) {
    auto* library = qobject_cast<LibraryViewModel*>(viewModel);
    if (library == m_library) return;
    if (m_library) {
        m_library->disconnect(this);
        m_library->lists().disconnect(this);
        m_library->webDecks().disconnect(this);
    }
    m_library = library;
    if (library) {
        connect(&library->lists(), &LibraryLists::listsChanged, this, &WebLinksPageModel::libraryChanged);
        for (auto signal : {&LibraryWebDecks::webLinksSearchQueryChanged, &LibraryWebDecks::webLinksStarredOnlyChanged,
                            &LibraryWebDecks::currentWebLinksFolderChanged, &LibraryWebDecks::webLinksSortChanged})
            connect(&library->webDecks(), signal, this, &WebLinksPageModel::libraryChanged);
        connect(library, &QObject::destroyed, this, &WebLinksPageModel::libraryChanged);
    }
    emit viewModelChanged();
    emit libraryChanged();
}

QString WebLinksPageModel::folderDropTargetId() const {
    return m_folderDropTarget ? upperUUIDString(*m_folderDropTarget) : QString();
}

void WebLinksPageModel::setBreadcrumbDropTargeted(bool value) {
    if (value == m_breadcrumbDropTargeted) return;
    m_breadcrumbDropTargeted = value;
    emit breadcrumbDropTargetedChanged();
}

void WebLinksPageModel::setShowQuickAccessFromEmpty(bool value) {
    if (value == m_showQuickAccess) return;
    m_showQuickAccess = value;
    emit showQuickAccessFromEmptyChanged();
}

bool WebLinksPageModel::isEmpty() const {
    return !m_library || (m_library->webDecks().webLinks().isEmpty() && m_library->lists().folders().isEmpty());
}

QList<FolderDTO> WebLinksPageModel::visibleSubfolders() const {
    if (!m_library) return {};
    QList<FolderDTO> folders = m_library->webDecks().currentWebLinksSubfolders();
    const QString query = m_library->webDecks().webLinksSearchQuery().trimmed();
    if (!query.isEmpty())
        folders.removeIf([&](const FolderDTO& folder) { return !folder.name.contains(query, Qt::CaseInsensitive); });
    return folders;
}

bool WebLinksPageModel::showsFolders() const {
    return m_library && !m_library->webDecks().webLinksStarredOnly() && !visibleSubfolders().isEmpty();
}

bool WebLinksPageModel::showsStarred() const {
    // The query is not trimmed here: spaces alone hide the section too.
    return m_library && !m_library->webDecks().webLinksStarredOnly() && !m_library->webDecks().starredWebLinks().isEmpty() &&
           m_library->webDecks().webLinksSearchQuery().isEmpty();
}

bool WebLinksPageModel::showsBreadcrumb() const { return m_library && m_library->webDecks().currentWebLinksFolder(); }

QString WebLinksPageModel::emptyMessage() const {
    if (!m_library || !m_library->webDecks().filteredWebLinks().isEmpty() || showsFolders()) return {};
    if (!m_library->webDecks().webLinksSearchQuery().isEmpty()) return QStringLiteral("noResults");
    if (m_library->webDecks().currentWebLinksFolder()) return QStringLiteral("emptyFolder");
    return {};
}

bool WebLinksPageModel::offersSubfolderCreation() const {
    if (!m_library) return false;
    const auto& current = m_library->webDecks().currentWebLinksFolder();
    return !current || !current->parentFolderId;
}

int WebLinksPageModel::webLinkCount() const { return m_library ? int(m_library->webDecks().webLinks().size()) : 0; }

QList<WebLinksPageModel::Crumb> WebLinksPageModel::breadcrumbOf(const QList<FolderDTO>& path,
                                                                const std::optional<FolderDTO>& current) {
    QList<Crumb> crumbs{{Crumb::Kind::home, std::nullopt}};
    for (const FolderDTO& folder : path) crumbs << Crumb{Crumb::Kind::folder, folder};
    if (current) crumbs << Crumb{Crumb::Kind::current, current};
    return crumbs;
}

QVariantList WebLinksPageModel::breadcrumbForViews() const {
    QVariantList list;
    if (!m_library) return list;
    for (const Crumb& crumb : breadcrumbOf(m_library->webDecks().currentWebLinksFolderPath(), m_library->webDecks().currentWebLinksFolder())) {
        static const char* const kinds[] = {"home", "folder", "current"};
        list << QVariantMap{{"kind", QString::fromLatin1(kinds[int(crumb.kind)])},
                            {"id", crumb.folder ? upperUUIDString(crumb.folder->id) : QString()},
                            {"name", crumb.folder ? crumb.folder->name : QString()}};
    }
    return list;
}

QVariantList WebLinksPageModel::visibleSubfoldersForViews() const {
    QVariantList list;
    for (const FolderDTO& folder : visibleSubfolders()) list << libraryRecordMap(folder);
    return list;
}

void WebLinksPageModel::toggleViewMode() {
    m_grid = !m_grid;
    emit viewModeChanged();
}

void WebLinksPageModel::createFolder() {
    if (m_library) m_library->folderManagement().setIsShowingNewFolder(true);
}

void WebLinksPageModel::createSubfolder(const QString& folderId) {
    const auto id = idFromText(folderId);
    if (!m_library || !id) return;
    m_library->folderManagement().setNewFolderParentId(id);
    m_library->folderManagement().setIsShowingNewFolder(true);
}

void WebLinksPageModel::renameFolder(const QString& folderId) {
    if (const auto target = folder(folderId)) m_library->folderManagement().setFolderToRename(target);
}

void WebLinksPageModel::deleteFolder(const QString& folderId) {
    if (const auto target = folder(folderId)) m_library->folderManagement().setFolderToDelete(target);
}

void WebLinksPageModel::openFolder(const QString& folderId) {
    if (const auto target = folder(folderId)) m_library->webDecks().openWebLinksFolder(*target);
}

void WebLinksPageModel::goHome() {
    if (m_library) m_library->webDecks().navigateToWebLinksRoot();
}

void WebLinksPageModel::climbTo(const QString& folderId) {
    const auto id = idFromText(folderId);
    if (!m_library || !id) return;
    // The bar offers only folders of the path, so this ends on the chosen one; the top level
    // ends it in any case.
    while (m_library->webDecks().currentWebLinksFolder() && m_library->webDecks().currentWebLinksFolder()->id != *id)
        m_library->webDecks().navigateWebLinksFolderUp();
}

int WebLinksPageModel::folderItemCount(const QString& folderId) const {
    const auto id = idFromText(folderId);
    return m_library && id ? m_library->lists().webLinkCount(*id) : 0;
}

void WebLinksPageModel::updateFolderDropTarget(bool targeted, const QString& folderId) {
    const auto id = idFromText(folderId);
    if (!id) return;
    if (targeted) {
        if (m_folderDropTarget == id) return;
        m_folderDropTarget = id;
    } else {
        // A late leaving report of the previous folder keeps the new folder's highlight.
        if (m_folderDropTarget != id) return;
        m_folderDropTarget.reset();
    }
    emit folderDropTargetIdChanged();
}

bool WebLinksPageModel::dropOnFolder(const QStringList& payloads, const QString& folderId) {
    const auto id = idFromText(folderId);
    return id && dropOn(PresentationDragItem::decodeAll(payloads), id);
}

bool WebLinksPageModel::dropOnRoot(const QStringList& payloads) {
    return dropOn(PresentationDragItem::decodeAll(payloads), std::nullopt);
}

bool WebLinksPageModel::dropOn(const QList<PresentationDragItem>& items, const std::optional<QUuid>& folderId) {
    if (!m_library || items.isEmpty()) return false;
    const QUuid wanted = items.first().presentationId;  // further items of one drop are ignored
    for (const PresentationDTO& presentation : m_library->lists().presentations()) {
        if (presentation.id != wanted) continue;
        if (presentation.folderId == folderId) return false;  // already there
        m_library->folderManagement().movePresentationToFolder(upperUUIDString(wanted), folderId ? upperUUIDString(*folderId) : QString());
        return true;
    }
    return false;
}

QString WebLinksPageModel::dragPayload(const QString& presentationId) const {
    const auto id = idFromText(presentationId);
    return id ? QString::fromUtf8(PresentationDragItem{*id}.encoded()) : QString();
}

QString WebLinksPageModel::openAddress(const QString& presentationId) const {
    const auto link = presentation(presentationId);
    return link && link->externalUrl ? *link->externalUrl : QString();
}

QVariantList WebLinksPageModel::contextMenu(const QString& presentationId) const {
    const auto link = presentation(presentationId);
    return link ? WebLinkContextMenu::entriesForViews(*link, m_library->lists().folders()) : QVariantList();
}

void WebLinksPageModel::runMenuAction(const QString& presentationId, LibraryMenu::Action action, const QString& folderId) {
    const auto link = presentation(presentationId);
    if (!link) return;
    const QString id = upperUUIDString(link->id);
    switch (action) {
    case LibraryMenu::Action::ToggleStar: m_library->lists().toggleStar(id); break;
    case LibraryMenu::Action::MoveToRoot: m_library->folderManagement().movePresentationToFolder(id, QString()); break;
    case LibraryMenu::Action::MoveToFolder:
        if (idFromText(folderId)) m_library->folderManagement().movePresentationToFolder(id, folderId);
        break;
    case LibraryMenu::Action::Delete: m_library->lists().deletePresentation(id); break;
    case LibraryMenu::Action::CopyURL:
        if (link->externalUrl) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(*link->externalUrl);
        }
        break;
    default: break;  // the view opens the link itself; a web link has no other entry
    }
}

QString WebLinksPageModel::hostText(const std::optional<QString>& externalUrl) {
    if (!externalUrl) return {};
    const QUrl url(*externalUrl, QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

QString WebLinksPageModel::itemCountText(int count) { return LocaleDigits::count(QStringLiteral("common.itemCount"), count); }

QVariantMap WebLinksPageModel::cardTexts(const QString& presentationId) const {
    const auto link = presentation(presentationId);
    if (!link) return {};
    return {{"host", hostText(link->externalUrl)},
            {"date", RelativeDateFormatter::format(link->lastAccessedAt, Clock::shared().now())},
            {"format", SourceFormatDTOInfo::displayName(link->sourceFormat)},
            {"symbol", SourceFormatDTOInfo::systemImageName(link->sourceFormat)}};
}

std::optional<PresentationDTO> WebLinksPageModel::presentation(const QString& id) const {
    const auto wanted = idFromText(id);
    if (!m_library || !wanted) return std::nullopt;
    for (const PresentationDTO& presentation : m_library->lists().presentations())
        if (presentation.id == *wanted) return presentation;
    return std::nullopt;
}

std::optional<FolderDTO> WebLinksPageModel::folder(const QString& id) const {
    const auto wanted = idFromText(id);
    if (!m_library || !wanted) return std::nullopt;
    for (const FolderDTO& folder : m_library->lists().folders())
        if (folder.id == *wanted) return folder;
    return std::nullopt;
}

}  // namespace tamvelo
