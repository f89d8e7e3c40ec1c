#pragma once
// What the main window's panels show for a deck played by other software (Keynote,
// PowerPoint, a web deck, or software we do not recognise): which software, its colour and
// icon, the slide summary, whether the floating bubble hint applies, and the start and end
// commands, which also put the floating control bubble up and take it down. Everything is read
// from the control service at each change; nothing is kept. Main thread only.
#include "TamveloDomain/PresentationSoftware.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloServices/PresentationControlService.h"

#include <QColor>
#include <QObject>
#include <QPointer>

namespace tamvelo {

class MacMainViewPresentingState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* presentationService READ presentationServiceObject WRITE setPresentationService NOTIFY servicesChanged)
    Q_PROPERTY(QObject* floatingControl READ floatingControlObject WRITE setFloatingControl NOTIFY servicesChanged)
    // The software's raw name ("Keynote", "PowerPoint", "Google Slides", "Web Browser", ...).
    Q_PROPERTY(QString software READ softwareRawValue NOTIFY changed)
    Q_PROPERTY(QString iconAsset READ iconAsset NOTIFY changed)
    Q_PROPERTY(QString iconSymbol READ iconSymbol NOTIFY changed)
    Q_PROPERTY(QString slideSummary READ slideSummary NOTIFY changed)
    Q_PROPERTY(bool showsBubbleHint READ showsBubbleHint NOTIFY changed)
    Q_PROPERTY(bool isSlideshowActive READ isSlideshowActive NOTIFY changed)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY changed)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY changed)
    Q_PROPERTY(double elapsedTime READ elapsedTime NOTIFY changed)

public:
    enum class Panel { none, externalReady, externalSlideshow, externalPresenting };
    Q_ENUM(Panel)

    explicit MacMainViewPresentingState(QObject* parent = nullptr);

    void setPresentationService(QObject* service);
    void setFloatingControl(QObject* controller);

    PresentationSoftware currentSoftware() const;
    QString softwareRawValue() const { return json::rawValue(currentSoftware()); }
    QString iconAsset() const { return iconAssetFor(currentSoftware()); }
    QString iconSymbol() const { return iconSymbolFor(currentSoftware()); }
    QString slideSummary() const { return slideSummaryFor(totalSlides(), currentSoftware()); }
    bool showsBubbleHint() const { return showsBubbleHintFor(currentSoftware()); }
    bool isSlideshowActive() const { return m_service && m_service->isSlideshowActive(); }
    qint64 currentSlide() const { return m_service ? m_service->currentSlide() : 0; }
    qint64 totalSlides() const { return m_service ? m_service->totalSlides() : 0; }
    double elapsedTime() const;

    // The rules behind the panels.
    static Panel panelFor(bool presentingMode, PresentationSoftware software, bool slideshowActive);
    static QColor accentColorFor(PresentationSoftware software, bool dark);
    // "qrc:/assets/<name>.svg" for software with artwork of its own, else empty.
    static QString iconAssetFor(PresentationSoftware software);
    static QString iconSymbolFor(PresentationSoftware software);
    static QString slideSummaryFor(qint64 slideCount, PresentationSoftware software);
    static bool showsBubbleHintFor(PresentationSoftware software) { return software != PresentationSoftware::keynote; }
    // "title", "subtitle", "hint", "danger", "pill"; unknown roles give an invalid colour.
    Q_INVOKABLE static QColor roleColor(const QString& role, bool dark);
    Q_INVOKABLE QColor accentColor(bool dark) const { return accentColorFor(currentSoftware(), dark); }

    // The panels' buttons.
    Q_INVOKABLE void startSlideshow();
    Q_INVOKABLE void endSlideshow();
    Q_INVOKABLE void endPresentation();

signals:
    void servicesChanged();
    void changed();

private:
    QObject* presentationServiceObject() const { return m_service.data(); }
    QObject* floatingControlObject() const { return m_floating.data(); }

    QPointer<PresentationControlService> m_service;
    QPointer<FloatingControlWindowController> m_floating;
};

}  // namespace tamvelo
