// Star, delete, duplicate and rename one presentation. The backend answers first; the lists
// change only then, matched by id in the lists as they are at that moment.
#include "TamveloMac/LibraryViewModel.h"

#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloMac/LibraryCache.h"

#include <QPointer>

namespace tamvelo {
namespace {

std::optional<QUuid> presentationIdFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

}  // namespace

QCoro::Task<> LibraryViewModel::toggleStar(QUuid id) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.presentations;
    setError(nullptr);
    std::exception_ptr failure;
    bool starred = false;
    try {
        starred = co_await repo->toggleStar(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to toggle star: %@", true);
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
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.presentations;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->softDelete(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to delete presentation: %@", true);
    QList<PresentationDTO> list = m_presentations;
    list.removeIf([&](const PresentationDTO& presentation) { return presentation.id == id; });
    setPresentations(list);
    if (m_selectedPresentationId == id) setSelectedPresentationId(std::nullopt);
    m_cache.deleteCache(id);
}

QCoro::Task<> LibraryViewModel::duplicatePresentation(QUuid id) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.presentations;
    setError(nullptr);
    std::exception_ptr failure;
    QUuid copyId;
    try {
        copyId = co_await repo->duplicate(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to duplicate presentation: %@", true);
    co_await loadLibrary();
    if (!self) co_return;
    setSelectedPresentationId(copyId);
}

QCoro::Task<> LibraryViewModel::renamePresentation(QUuid id, QString name) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.presentations;
    setError(nullptr);
    PresentationDTO::Update changes;
    changes.name = name;  // as given: no trimming, an empty name included
    std::exception_ptr failure;
    PresentationDTO stored;
    try {
        stored = co_await repo->update(id, changes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to rename presentation: %@", true);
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
        startDetached([self = QPointer<LibraryViewModel>(this), id = *id]() -> QCoro::Task<> {   \
            if (self) co_await self->name(id);                                                   \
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
    startDetached([self = QPointer<LibraryViewModel>(this), id = *id, name]() -> QCoro::Task<> {
        if (self) co_await self->renamePresentation(id, name);
    });
}

}  // namespace tamvelo
