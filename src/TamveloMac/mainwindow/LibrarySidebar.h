#pragma once
// The main window's sidebar: its groups of section rows (home; the library's web, presentations
// and speeches; sharing, only with a sharing service; the external apps), each row with its
// title, symbol, tile, colour, count and highlight, and what a tap does: select the section and
// take both folder hierarchies of the library back to their roots. GUI thread.
#include "TamveloMac/mainwindow/MainNavigationSection.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace tamvelo {

class LibraryViewModel;
class MacMainView;

class LibrarySidebar : public QObject {
    Q_OBJECT
    // [{header: localisation key or "", rows: [{section, titleKey, icon, imageAsset, iconColor,
    //   badge (-1 when absent), isSelected}]}]; titles and headers as localisation keys
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)

public:
    struct Group {
        QString headerKey;  // empty: no header
        std::vector<MainNavigationSection> sections;
    };
    // The groups in order; the sharing group only when a sharing service exists.
    static std::vector<Group> groupsFor(bool hasSharingService);
    // A row's count: scripts for the scripts row, pending sharing items for the shared row;
    // absent below 1 and for every other row.
    static std::optional<int> badgeFor(MainNavigationSection section, int scriptCount, int pendingSharingCount);

    // `pendingSharingCount` is absent while the window has no sharing service.
    using PendingSharingCount = std::function<std::optional<int>()>;
    LibrarySidebar(MacMainView& window, PendingSharingCount pendingSharing = {}, QObject* parent = nullptr);

    // The sharing service arrived after the sidebar was made; the groups change with it.
    void setPendingSharingCount(PendingSharingCount pendingSharing);

    QVariantList groups() const;
    // A row was clicked: select it and return both library hierarchies to their roots (also
    // when it already was the current section).
    Q_INVOKABLE void tap(const QString& section);

signals:
    void groupsChanged();

private:
    void followLibrary();

    MacMainView& m_window;
    PendingSharingCount m_pendingSharing;
    QPointer<LibraryViewModel> m_library;
    QMetaObject::Connection m_libraryConnection;
};

}  // namespace tamvelo
