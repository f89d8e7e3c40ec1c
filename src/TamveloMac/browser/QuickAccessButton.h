#pragma once
// The web presentation services quick access offers, in the order of its grid: each with its
// id, its title (looked up once, when the list is first needed, and kept until the next
// launch), the name of its image and the start page handed to the owner. Main thread.
#include <QList>
#include <QString>
#include <QVariantList>

namespace tamvelo {

class QuickAccessButton {
public:
    struct PlatformItem {
        QString id;
        QString title;
        QString imageAsset;  // the service's image; the tile shows a badge of its own while none is shipped
        QString url;
    };

    static const QList<PlatformItem>& platforms();
    // The same list for the views: maps with the fields above.
    static QVariantList platformsForViews();
};

}  // namespace tamvelo
