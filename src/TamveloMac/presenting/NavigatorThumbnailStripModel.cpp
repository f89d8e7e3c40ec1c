#include "TamveloMac/presenting/NavigatorThumbnailStripModel.h"

#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

NavigatorThumbnailStripModel::NavigatorThumbnailStripModel(QObject* parent) : QAbstractListModel(parent) {}

QObject* NavigatorThumbnailStripModel::presentationServiceObject() const { return m_service.data(); }
QObject* NavigatorThumbnailStripModel::viewerObject() const { return m_viewer.data(); }

void NavigatorThumbnailStripModel::setPresentationService(QObject* service) {
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = qobject_cast<PresentationControlService*>(service);
    if (m_service) {
        connect(m_service, &PresentationControlService::currentSlideChanged, this,
                &NavigatorThumbnailStripModel::currentSlideMoved);
        connect(m_service, &PresentationControlService::totalSlidesChanged, this, &NavigatorThumbnailStripModel::reset);
    }
    emit servicesChanged();
    reset();
}

void NavigatorThumbnailStripModel::setViewer(QObject* viewer) {
    if (m_viewer) disconnect(m_viewer, nullptr, this, nullptr);
    m_viewer = qobject_cast<PresentViewerService*>(viewer);
    if (m_viewer) {
        // New thumbnails or another deck: built cells ask for their image and notes again.
        connect(m_viewer, &PresentViewerService::thumbnailGenerationFinished, this, &NavigatorThumbnailStripModel::reset);
        connect(m_viewer, &PresentViewerService::presentationChanged, this, &NavigatorThumbnailStripModel::reset);
    }
    emit servicesChanged();
    reset();
}

void NavigatorThumbnailStripModel::reset() {
    beginResetModel();
    ++m_revision;
    m_rows = cellCount(m_service ? m_service->totalSlides() : 0);
    m_selected = m_service ? m_service->currentSlide() : 0;
    endResetModel();
    emit currentIndexChanged();
}

void NavigatorThumbnailStripModel::currentSlideMoved() {
    const qint64 previous = m_selected;
    m_selected = m_service ? m_service->currentSlide() : 0;
    for (qint64 number : {previous, m_selected}) {
        if (number >= 1 && number <= m_rows) {
            const QModelIndex row = index(int(number - 1));
            emit dataChanged(row, row, {IsSelectedRole});
        }
    }
    emit currentIndexChanged();
}

int NavigatorThumbnailStripModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant NavigatorThumbnailStripModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) return {};
    const qint64 number = index.row() + 1;
    switch (role) {
    case NumberRole: return number;
    case IsSelectedRole: return number == m_selected;
    case HasNotesRole: {
        const auto* presentation = m_viewer && m_viewer->presentation() ? &*m_viewer->presentation() : nullptr;
        return presentation && presentation->notes.contains(number);
    }
    case ImageSourceRole:
        return QStringLiteral("image://navigatorThumbnail/%1/%2").arg(m_revision).arg(number);
    default: return {};
    }
}

QHash<int, QByteArray> NavigatorThumbnailStripModel::roleNames() const {
    return {{NumberRole, "number"}, {IsSelectedRole, "isSelected"}, {HasNotesRole, "hasNotes"},
            {ImageSourceRole, "imageSource"}};
}

int NavigatorThumbnailStripModel::currentIndex() const { return int(std::clamp<qint64>(m_selected, 1, m_rows) - 1); }

void NavigatorThumbnailStripModel::select(qint64 number) {
    if (m_service) m_service->goToSlide(number);
}

}  // namespace tamvelo
