#include "TamveloMac/mainwindow/LibrarySidebar.h"

#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

namespace tamvelo {

std::vector<LibrarySidebar::Group> LibrarySidebar::groupsFor(bool hasSharingService) {
    using S = MainNavigationSection;
    std::vector<Group> groups{{QString(), {S::home}},
                              {QStringLiteral("library.sidebar.section"), {S::browser, S::all, S::scripts}}};
    if (hasSharingService) groups.push_back({QStringLiteral("settings.section.sharing"), {S::sharedWithMe}});
    groups.push_back({QStringLiteral("library.sidebar.external"), {S::keynote, S::powerpoint}});
    return groups;
}

std::optional<int> LibrarySidebar::badgeFor(MainNavigationSection section, int scriptCount, int pendingSharingCount) {
    if (section == MainNavigationSection::scripts && scriptCount > 0) return scriptCount;
    if (section == MainNavigationSection::sharedWithMe && pendingSharingCount >= 1) return pendingSharingCount;
    return std::nullopt;
}

LibrarySidebar::LibrarySidebar(MacMainView& window, PendingSharingCount pendingSharing, QObject* parent)
    : QObject(parent), m_window(window), m_pendingSharing(std::move(pendingSharing)) {
    connect(&m_window, &MacMainView::selectedSectionChanged, this, &LibrarySidebar::groupsChanged);
    // The sharing count is read when the window redraws, on any forwarded change.
    connect(m_window.viewState(), &MacMainViewState::changed, this, &LibrarySidebar::groupsChanged);
    connect(m_window.viewState(), &MacMainViewState::libraryViewModelChanged, this, &LibrarySidebar::followLibrary);
    followLibrary();
}

void LibrarySidebar::setPendingSharingCount(PendingSharingCount pendingSharing) {
    m_pendingSharing = std::move(pendingSharing);
    emit groupsChanged();
}

void LibrarySidebar::followLibrary() {
    disconnect(m_libraryConnection);
    m_library = m_window.viewState()->libraryViewModel();
    if (m_library) m_libraryConnection = connect(&m_library->lists(), &LibraryLists::listsChanged, this, &LibrarySidebar::groupsChanged);
    emit groupsChanged();
}

QVariantList LibrarySidebar::groups() const {
    const std::optional<int> pending = m_pendingSharing ? m_pendingSharing() : std::nullopt;
    const int scriptCount = m_library ? int(m_library->lists().scripts().size()) : 0;
    QVariantList result;
    for (const Group& group : groupsFor(pending.has_value())) {
        QVariantList rows;
        for (MainNavigationSection section : group.sections) {
            const std::optional<int> badge = badgeFor(section, scriptCount, pending.value_or(0));
            rows.append(QVariantMap{
                {QStringLiteral("section"), MainNavigationSectionInfo::rawValue(section)},
                {QStringLiteral("titleKey"), MainNavigationSectionInfo::titleKey(section)},
                {QStringLiteral("icon"), MainNavigationSectionInfo::icon(section)},
                {QStringLiteral("imageAsset"), MainNavigationSectionInfo::imageAsset(section).value_or(QString())},
                {QStringLiteral("iconColor"), MainNavigationSectionInfo::iconColor(section)},
                {QStringLiteral("badge"), badge.value_or(-1)},
                {QStringLiteral("isSelected"), section == m_window.selectedSection()},
            });
        }
        result.append(QVariantMap{{QStringLiteral("header"), group.headerKey}, {QStringLiteral("rows"), rows}});
    }
    return result;
}

void LibrarySidebar::tap(const QString& section) {
    const auto chosen = MainNavigationSectionInfo::fromRawValue(section);
    if (!chosen) return;
    m_window.setSelectedSection(*chosen);
    if (LibraryViewModel* library = m_window.viewState()->libraryViewModel()) {
        library->lists().navigateToPresentationRoot();
        library->lists().navigateToSpeechRoot();
    }
}

}  // namespace tamvelo
