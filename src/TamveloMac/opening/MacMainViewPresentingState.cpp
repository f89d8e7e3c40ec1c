#include "TamveloMac/opening/MacMainViewPresentingState.h"

#include "TamveloCore/L10nAccessors.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"

namespace tamvelo {

MacMainViewPresentingState::MacMainViewPresentingState(QObject* parent) : QObject(parent) {}

void MacMainViewPresentingState::setPresentationService(QObject* service) {
    if (m_service) disconnect(m_service, nullptr, this, nullptr);
    m_service = qobject_cast<PresentationControlService*>(service);
    // Every published change of the service redraws the panels.
    if (m_service) connect(m_service, &PresentationControlService::changed, this, &MacMainViewPresentingState::changed);
    emit servicesChanged();
    emit changed();
}

void MacMainViewPresentingState::setFloatingControl(QObject* controller) {
    m_floating = qobject_cast<FloatingControlWindowController*>(controller);
    emit servicesChanged();
}

PresentationSoftware MacMainViewPresentingState::currentSoftware() const {
    return m_service ? m_service->currentSoftware() : PresentationSoftware::unknown;
}

double MacMainViewPresentingState::elapsedTime() const {
    if (!m_service) return 0;
    const auto* adapter = dynamic_cast<const PresentViewerAdapter*>(&m_service->viewerService());
    return adapter ? adapter->service().elapsedTime() : 0;
}

MacMainViewPresentingState::Panel MacMainViewPresentingState::panelFor(bool presentingMode, PresentationSoftware software,
                                                                       bool slideshowActive) {
    if (software == PresentationSoftware::presentViewer) return Panel::none;  // ready state or navigator instead
    if (presentingMode) return Panel::externalPresenting;
    return slideshowActive ? Panel::externalSlideshow : Panel::externalReady;
}

QColor MacMainViewPresentingState::accentColorFor(PresentationSoftware software, bool dark) {
    switch (software) {
    case PresentationSoftware::keynote: return QColor(QStringLiteral("#007aff"));
    case PresentationSoftware::powerpoint: return QColor(QStringLiteral("#d35230"));
    case PresentationSoftware::googleSlides: return QColor(QStringLiteral("#fbbc04"));
    case PresentationSoftware::webBrowser:
    case PresentationSoftware::presentViewer: return QColor(QStringLiteral("#2563eb"));
    case PresentationSoftware::unknown: break;
    }
    return QColor(dark ? QStringLiteral("#6b7280") : QStringLiteral("#9ca3af"));
}

QString MacMainViewPresentingState::iconAssetFor(PresentationSoftware software) {
    const auto asset = PresentationSoftwareInfo::iconAssetName(software);
    return asset ? QStringLiteral("qrc:/assets/%1.svg").arg(*asset) : QString();
}

QString MacMainViewPresentingState::iconSymbolFor(PresentationSoftware software) {
    return software == PresentationSoftware::unknown ? QStringLiteral("questionmark.square.fill")
                                                     : PresentationSoftwareInfo::iconName(software);
}

QString MacMainViewPresentingState::slideSummaryFor(qint64 slideCount, PresentationSoftware software) {
    const QString name = PresentationSoftwareInfo::displayName(software);
    return slideCount >= 1 ? L10n::Main::slidesInSoftware(slideCount, name) : name;
}

QColor MacMainViewPresentingState::roleColor(const QString& role, bool dark) {
    if (role == QLatin1String("title")) return dark ? QColor(Qt::white) : QColor(QStringLiteral("#1a1a1a"));
    if (role == QLatin1String("subtitle")) return QColor(dark ? QStringLiteral("#9ca3af") : QStringLiteral("#6b7280"));
    if (role == QLatin1String("hint")) return QColor(dark ? QStringLiteral("#4b5563") : QStringLiteral("#d1d5db"));
    if (role == QLatin1String("danger")) return QColor(QStringLiteral("#ef4444"));
    if (role == QLatin1String("pill")) {
        QColor pill(QStringLiteral("#ef4444"));
        pill.setAlphaF(0.12f);
        return pill;
    }
    return {};
}

void MacMainViewPresentingState::startSlideshow() {
    if (!m_service) return;
    // The bubble is up before the slideshow starts; one that is already on screen stays.
    if (m_floating) m_floating->show(*m_service);
    m_service->startPresentation();
}

void MacMainViewPresentingState::endSlideshow() {
    if (!m_service) return;
    if (m_floating) m_floating->hide();
    m_service->endPresentation();
}

void MacMainViewPresentingState::endPresentation() {
    if (m_service) m_service->endPresentation();
}

}  // namespace tamvelo
