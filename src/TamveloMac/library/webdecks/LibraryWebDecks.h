#pragma once
// Links and web decks: the web decks saved as presentations, with their own search, filter,
// sort and place in the presentation folder tree; saving a new one; and adding and deleting the
// links of the presentation on the detail page. GUI thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloDomain/PresentationPlatform.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/lists/LibraryListOptions.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <optional>

namespace tamvelo {

class LibraryLists;
class PresentationDetail;

class LibraryWebDecks : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString webLinksSort READ webLinksSortText WRITE setWebLinksSortText NOTIFY webLinksSortChanged)
    Q_PROPERTY(bool webLinksStarredOnly READ webLinksStarredOnly WRITE setWebLinksStarredOnly NOTIFY webLinksStarredOnlyChanged)
    Q_PROPERTY(QString webLinksSearchQuery READ webLinksSearchQuery WRITE setWebLinksSearchQuery NOTIFY webLinksSearchQueryChanged)
    Q_PROPERTY(bool isShowingAddURLSheet READ isShowingAddURLSheet WRITE setIsShowingAddURLSheet NOTIFY isShowingAddURLSheetChanged)
    Q_PROPERTY(QVariant currentWebLinksFolder READ currentWebLinksFolderValue NOTIFY currentWebLinksFolderChanged)
    Q_PROPERTY(tamvelo::LibraryListModel* currentWebLinksFolderPath READ webLinksPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredWebLinks READ filteredWebLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* webLinks READ webLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredWebLinks READ starredWebLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentWebLinksSubfolders READ webLinksSubfoldersModel CONSTANT)

public:
    LibraryWebDecks(LibraryLists& lists, PresentationDetail& detail, QObject* parent = nullptr);

    // --- State (each setter notifies, also for an equal value) ---
    LibrarySort webLinksSort() const { return m_webLinksSort; }
    void setWebLinksSort(LibrarySort value);
    bool webLinksStarredOnly() const { return m_webLinksStarredOnly; }
    void setWebLinksStarredOnly(bool value);
    QString webLinksSearchQuery() const { return m_webLinksSearchQuery; }
    void setWebLinksSearchQuery(const QString& value);
    bool isShowingAddURLSheet() const { return m_isShowingAddURLSheet; }
    void setIsShowingAddURLSheet(bool value);
    const std::optional<FolderDTO>& currentWebLinksFolder() const { return m_currentWebLinksFolder; }
    const QList<FolderDTO>& currentWebLinksFolderPath() const { return m_currentWebLinksFolderPath; }

    // --- Derived lists (computed on every read) ---
    QList<PresentationDTO> filteredWebLinks() const;
    QList<PresentationDTO> webLinks() const;
    QList<PresentationDTO> starredWebLinks() const;
    QList<FolderDTO> currentWebLinksSubfolders() const;

    // --- Folder navigation ---
    void openWebLinksFolder(const FolderDTO& folder);
    void navigateWebLinksFolderUp();
    Q_INVOKABLE void navigateToWebLinksRoot();
    void reset();

    // --- Links of the presentation on the detail page ---
    // Whether the link was stored.
    QCoro::Task<bool> addLink(QUuid presentationId, QString url, QString title);
    QCoro::Task<> deleteLink(QUuid linkId);

    // --- Saved web decks ---
    Q_INVOKABLE bool hasPresentationWithExternalURL(const QString& url) const;
    QCoro::Task<bool> saveWebPresentation(QString url, QString title, PresentationPlatform platform);
    static SourceFormatDTO sourceFormatFor(PresentationPlatform platform);
    // The title when it is not empty, else the address's host as typed, else the address.
    static QString webPresentationName(const QString& url, const QString& title);
    // The host of a valid address in the letters it was typed in; empty without one.
    static QString hostAsTyped(const QString& url);

    // --- For the views: by identifier text, started and not awaited ---
    Q_INVOKABLE void openWebLinksFolder(const QString& id);
    Q_INVOKABLE void navigateWebLinksFolderUpFromView() { navigateWebLinksFolderUp(); }
    Q_INVOKABLE void addLink(const QString& presentationId, const QString& url, const QString& title);
    Q_INVOKABLE void deleteLink(const QString& linkId);
    // `platform` is the platform's id ("google-slides", "canva", ... "unknown").
    Q_INVOKABLE void saveWebPresentation(const QString& url, const QString& title, const QString& platform);

    // QML adapters of the properties above.
    QString webLinksSortText() const;
    void setWebLinksSortText(const QString& value);
    QVariant currentWebLinksFolderValue() const { return libraryRecordVariant(m_currentWebLinksFolder); }
    LibraryListModel* webLinksPathModel() const { return m_webLinksPathModel; }
    LibraryListModel* filteredWebLinksModel() const { return m_filteredWebLinksModel; }
    LibraryListModel* webLinksModel() const { return m_webLinksModel; }
    LibraryListModel* starredWebLinksModel() const { return m_starredWebLinksModel; }
    LibraryListModel* webLinksSubfoldersModel() const { return m_webLinksSubfoldersModel; }

signals:
    void webLinksSortChanged();
    void webLinksStarredOnlyChanged();
    void webLinksSearchQueryChanged();
    void isShowingAddURLSheetChanged();
    void currentWebLinksFolderChanged();

private:
    void setCurrentWebLinksFolder(std::optional<FolderDTO> value);
    void setCurrentWebLinksFolderPath(QList<FolderDTO> value);
    // Recomputes the derived list models after a field they read changed.
    void refreshDerivedLists();

    LibraryLists& m_lists;
    PresentationDetail& m_detail;
    LibrarySort m_webLinksSort = LibrarySort::recent;
    bool m_webLinksStarredOnly = false;
    QString m_webLinksSearchQuery;
    bool m_isShowingAddURLSheet = false;
    std::optional<FolderDTO> m_currentWebLinksFolder;
    QList<FolderDTO> m_currentWebLinksFolderPath;

    RecordListModel<FolderDTO>* m_webLinksPathModel;
    RecordListModel<PresentationDTO>* m_filteredWebLinksModel;
    RecordListModel<PresentationDTO>* m_webLinksModel;
    RecordListModel<PresentationDTO>* m_starredWebLinksModel;
    RecordListModel<FolderDTO>* m_webLinksSubfoldersModel;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
