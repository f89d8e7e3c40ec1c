#pragma once
// What the audience window shows: the viewer's current slide as an image fitted to the view,
// the black and white screens, and the slide counter. The view (QML) reports its size;
// images are asked for once per slide and rounded size, from the cache first so that paging
// between rendered slides shows the image at once, else rendered while the previous image
// stays on screen. A render that finishes after the slide changed is dropped. One per
// audience window, made by the window host. Main thread.
#include "Platform/Lifetime.h"
#include "Platform/TaskHandle.h"
#include "TamveloServices/SlideRenderKey.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>

namespace tamvelo {

class PresentViewerService;

class PresentationDisplayViewModel final : public QObject {
    Q_OBJECT
    // "normal", "black" or "white"
    Q_PROPERTY(QString overlay READ overlay NOTIFY overlayChanged)
    Q_PROPERTY(bool showsCounter READ showsCounter NOTIFY overlayChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY counterTextChanged)
    Q_PROPERTY(QImage slideImage READ slideImage NOTIFY slideImageChanged)
    Q_PROPERTY(bool hasSlideImage READ hasSlideImage NOTIFY slideImageChanged)

public:
    explicit PresentationDisplayViewModel(PresentViewerService& viewer, QObject* parent = nullptr);
    ~PresentationDisplayViewModel() override;

    QString overlay() const;
    bool showsCounter() const;
    // The current slide, "/" and the deck's slide count (0 without a deck), as in "3/20".
    QString counterText() const;
    QImage slideImage() const { return m_slideImage.value_or(QImage()); }
    bool hasSlideImage() const { return m_slideImage.has_value(); }
    const std::optional<SlideRenderKey>& renderKey() const { return m_key; }

    // The view's size in the units the viewer renders in (device pixels).
    Q_INVOKABLE void setViewSize(double width, double height);

signals:
    void overlayChanged();
    void counterTextChanged();
    void slideImageChanged();

private:
    void update();
    void load(qint64 slide, double width, double height);
    void setSlideImage(std::optional<QImage> image);

    QPointer<PresentViewerService> m_viewer;
    QUuid m_deck;  // of the deck the shown image belongs to
    double m_width = 0;
    double m_height = 0;
    std::optional<SlideRenderKey> m_key;
    TaskHandle m_loading;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
    std::optional<QImage> m_slideImage;
};

}  // namespace tamvelo
