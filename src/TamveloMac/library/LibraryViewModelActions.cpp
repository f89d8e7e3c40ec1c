// Star, delete, duplicate and rename one presentation. The backend answers first; the lists
// change only then, matched by id in the lists as they are at that moment.
#include "TamveloMac/library/LibraryViewModel.h"

#include "Platform/OwnerGuard.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloMac/sync/LibraryCache.h"


namespace tamvelo {
namespace {

std::optional<QUuid> presentationIdFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

}  // namespace

QCoro::Task<> LibraryViewModel::toggleStar(QUuid id) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    bool starred = false;
    const Request call = [&]() -> QCoro::Task<> { starred = co_await repo->toggleStar(id); };
    const bool succeeded = co_await request(call, u"Failed to toggle star: %@", true);
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_presentations;
    for (PresentationDTO& presentation : list)
        if (presentation.id == id) {
            presentation.isStarred = starred;
            setPresentations(list);
            break;
        }
    if (m_selectedPresentation && m_selectedPresentation->id == id) {
        PresentationDTO selected = *m_selectedPresentation;
        selected.isStarred = starred;
        setSelectedPresentation(selected);
    }
}

QCoro::Task<> LibraryViewModel::deletePresentation(QUuid id) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->softDelete(id); };
    const bool succeeded = co_await request(call, u"Failed to delete presentation: %@", true);
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_presentations;
    list.removeIf([&](const PresentationDTO& presentation) { return presentation.id == id; });
    setPresentations(list);
    if (m_selectedPresentationId == id) setSelectedPresentationId(std::nullopt);
    m_cache.deleteCache(id);
}

QCoro::Task<> LibraryViewModel::duplicatePresentation(QUuid id) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.presentations;
    setError(nullptr);
    QUuid copyId;
    const Request call = [&]() -> QCoro::Task<> { copyId = co_await repo->duplicate(id); };
    const bool succeeded = co_await request(call, u"Failed to duplicate presentation: %@", true);
    if (!succeeded) co_return;
    co_await loadLibrary();
    if (!self.isAlive()) co_return;
    setSelectedPresentationId(copyId);
}

QCoro::Task<> LibraryViewModel::renamePresentation(QUuid id, QString name) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    PresentationDTO::Update changes;
    changes.name = name;  // as given: no trimming, an empty name included
    PresentationDTO stored;
    const Request call = [&]() -> QCoro::Task<> { stored = co_await repo->update(id, changes); };
    const bool succeeded = co_await request(call, u"Failed to rename presentation: %@", true);
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_presentations;
    for (PresentationDTO& presentation : list)
        if (presentation.id == id) {
            presentation = stored;
            setPresentations(list);
            break;
        }
    if (m_selectedPresentation && m_selectedPresentation->id == id) setSelectedPresentation(stored);
}

// --- For the views ---

#define TAMVELO_LIBRARY_START_BY_ID(name)                                                        \
    void LibraryViewModel::name(const QString& idText) {                                         \
        const std::optional<QUuid> id = presentationIdFromText(idText);                          \
        if (!id) return;                                                                         \
        startDetached([self = OwnerGuard<LibraryViewModel>(this), id = *id]() -> QCoro::Task<> {   \
            co_await self->name(id);                                                   \
        });                                                                                      \
    }
TAMVELO_LIBRARY_START_BY_ID(toggleStar)
TAMVELO_LIBRARY_START_BY_ID(deletePresentation)
TAMVELO_LIBRARY_START_BY_ID(duplicatePresentation)
TAMVELO_LIBRARY_START_BY_ID(toggleScriptStar)
TAMVELO_LIBRARY_START_BY_ID(deleteScript)
TAMVELO_LIBRARY_START_BY_ID(duplicateScript)
TAMVELO_LIBRARY_START_BY_ID(deleteLink)
#undef TAMVELO_LIBRARY_START_BY_ID

void LibraryViewModel::renamePresentation(const QString& idText, const QString& name) {
    const std::optional<QUuid> id = presentationIdFromText(idText);
    if (!id) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), id = *id, name]() -> QCoro::Task<> {
        co_await self->renamePresentation(id, name);
    });
}

}  // namespace tamvelo
