#pragma once
// The selected presentation's detail: its record, slides, links and linked scripts. It loads
// again whenever the selection moves to another presentation; the previous deck's links and
// speeches leave at once (a failed fetch leaves them empty), cached slides show at once, the
// backend's answer replaces them, and missing thumbnails are brought into the cache, until the
// detail goes or the deck is deleted. GUI thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/SlideDTO.h"
#include "TamveloMac/library/lists/LatestLoad.h"
#include "TamveloMac/library/lists/LibraryListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <optional>

namespace tamvelo {

class LibraryLists;

class PresentationDetail : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant selectedPresentation READ selectedPresentationValue NOTIFY selectedPresentationChanged)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationSlides READ slidesModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationLinks READ linksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationScripts READ presentationScriptsModel CONSTANT)
    // Goes up once thumbnails that were missing came into the cache: views read them again.
    Q_PROPERTY(int thumbnailRevision READ thumbnailRevision NOTIFY thumbnailRevisionChanged)

public:
    explicit PresentationDetail(LibraryLists& lists, QObject* parent = nullptr);

    const std::optional<PresentationDTO>& selectedPresentation() const { return m_selectedPresentation; }
    const QList<SlideDTO>& selectedPresentationSlides() const { return m_selectedPresentationSlides; }
    const QList<PresentationLinkDTO>& selectedPresentationLinks() const { return m_selectedPresentationLinks; }
    const QList<ScriptDTO>& selectedPresentationScripts() const { return m_selectedPresentationScripts; }
    void setSelectedPresentationScripts(QList<ScriptDTO> value);

    // Publishes only while `id` is still the selected presentation and no later detail load
    // has started; a late answer for an earlier selection is dropped.
    QCoro::Task<> loadPresentationDetail(std::optional<QUuid> id);
    // Empties the detail; a running load publishes nothing.
    void reset();

    // A link the backend stored or deleted for the shown presentation: the list changes now,
    // and a detail load already running keeps the change when it answers.
    void addStoredLink(const PresentationLinkDTO& link);
    // A speech just stored for a deck: shown at the top of its page, also when the page's load
    // in flight read the deck's speeches before it.
    void addStoredScript(const ScriptDTO& script);
    void removeDeletedLink(const QUuid& linkId);
    // The links a detail fetch answered, brought up to date with what was added and deleted
    // while the fetch ran, by id: a late answer neither hides a new link nor brings back a
    // deleted one. Only links of `presentationId` are kept.
    static QList<PresentationLinkDTO> mergeFetchedLinks(QList<PresentationLinkDTO> fetched, const QUuid& presentationId,
                                                        const QList<PresentationLinkDTO>& addedSince,
                                                        const QSet<QUuid>& deletedSince);

    QVariant selectedPresentationValue() const { return libraryRecordVariant(m_selectedPresentation); }
    LibraryListModel* slidesModel() const { return m_slidesModel; }
    LibraryListModel* linksModel() const { return m_linksModel; }
    LibraryListModel* presentationScriptsModel() const { return m_presentationScriptsModel; }
    int thumbnailRevision() const { return m_thumbnailRevision; }

signals:
    void selectedPresentationChanged();
    void thumbnailRevisionChanged();

private:
    void setSelectedPresentation(std::optional<PresentationDTO> value);
    void setSelectedPresentationSlides(QList<SlideDTO> value);
    void setSelectedPresentationLinks(QList<PresentationLinkDTO> value);
    // Empties the links and speeches unless they are those of the deck `shownId`.
    void forgetOtherDeck(const std::optional<QUuid>& shownId);
    // `work` ends with the detail and with the deck's deletion.
    QCoro::Task<> downloadMissingThumbnails(PresentationDTO presentation, QList<SlideDTO> slides, CancellationToken work);

    LibraryLists& m_lists;
    std::optional<PresentationDTO> m_selectedPresentation;
    QList<SlideDTO> m_selectedPresentationSlides;
    QList<PresentationLinkDTO> m_selectedPresentationLinks;
    QList<ScriptDTO> m_selectedPresentationScripts;
    LatestLoad m_loads;
    // Link changes made since the newest detail load started, merged into its answer.
    QList<PresentationLinkDTO> m_linksAddedDuringDetail;
    QSet<QUuid> m_linksDeletedDuringDetail;
    QList<ScriptDTO> m_scriptsAddedDuringDetail;
    int m_thumbnailRevision = 0;

    RecordListModel<SlideDTO>* m_slidesModel;
    RecordListModel<PresentationLinkDTO>* m_linksModel;
    RecordListModel<ScriptDTO>* m_presentationScriptsModel;
    Lifetime m_lifetime;  // ends as it goes: the thumbnail downloads are tied to it
};

}  // namespace tamvelo
