#pragma once
// The slide image of one audience window: follows the viewer's current slide and the
// window's size, takes a cached image at once when there is one and otherwise waits for the
// viewer's render, keeping the previous slide on screen meanwhile. A render that arrives
// after the slide or size moved on is dropped.
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

namespace tamvelo {

class PresentViewerService;

class PresentationSlideDisplay final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageChanged)

public:
    // `imageBase` is the image-provider address under which the window finds image().
    PresentationSlideDisplay(PresentViewerService& viewer, QString imageBase, QObject* parent = nullptr);

    // The view's size in device pixels.
    Q_INVOKABLE void setViewSize(double width, double height);
    const QImage& image() const { return m_image; }
    // Changes with every new image, so the view reloads; empty while there is none.
    QUrl imageSource() const;

signals:
    void imageChanged();

private:
    struct RenderKey {
        qint64 slide = 0;
        qint64 width = 0;
        qint64 height = 0;
        friend bool operator==(const RenderKey&, const RenderKey&) = default;
    };

    void reload();
    QCoro::Task<> loadRendered(quint64 request, qint64 slide, double width, double height);
    void show(std::optional<QImage> image);

    QPointer<PresentViewerService> m_viewer;
    QString m_imageBase;
    double m_width = 0;
    double m_height = 0;
    std::optional<RenderKey> m_key;
    quint64 m_request = 0;
    quint64 m_revision = 0;
    QImage m_image;
};

}  // namespace tamvelo
