#pragma once
// The navigator's thumbnail strip: one cell per slide (at least one), which of them is the
// current slide, which have notes, and where each cell's thumbnail comes from. Thumbnails are
// asked of the built-in viewer when a cell is built (through NavigatorThumbnailProvider, which
// answers from the caches or the render queue, never blocking);
// their address changes when the viewer has new thumbnails, so built cells ask again.
#include <QAbstractListModel>
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include <QPointer>
#include <algorithm>

namespace tamvelo {


class NavigatorThumbnailStripModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject* presentationService READ presentationServiceObject WRITE setPresentationService NOTIFY servicesChanged)
    Q_PROPERTY(QObject* viewer READ viewerObject WRITE setViewer NOTIFY servicesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, IsSelectedRole, HasNotesRole, ImageSourceRole };

    explicit NavigatorThumbnailStripModel(QObject* parent = nullptr);

    void setPresentationService(QObject* service);
    void setViewer(QObject* viewer);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row of the current slide, for keeping it centred.
    int currentIndex() const;

    Q_INVOKABLE void select(qint64 number);

    static int cellCount(qint64 slideCount) { return int(std::max<qint64>(slideCount, 1)); }

signals:
    void servicesChanged();
    void currentIndexChanged();

private:
    QObject* presentationServiceObject() const;
    QObject* viewerObject() const;
    void reset();
    void currentSlideMoved();

    QPointer<PresentationControlService> m_service;
    QPointer<PresentViewerService> m_viewer;
    int m_rows = 1;
    qint64 m_selected = 0;
    quint64 m_revision = 0;
};

}  // namespace tamvelo
