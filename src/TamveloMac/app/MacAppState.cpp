#include "TamveloMac/app/MacAppState.h"

#include "TamveloCore/AssignIfChanged.h"

#include <QVariantMap>

namespace tamvelo {

MacAppState::MacAppState(QObject* parent) : QObject(parent) {}

QVariantList MacAppState::recentPresentationList() const {
    QVariantList list;
    for (const RecentPresentation& entry : m_recentPresentations) {
        list.append(QVariantMap{{QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("slideCount"), entry.slideCount}});
    }
    return list;
}

void MacAppState::setIsConnected(bool value) {
    if (assignIfChanged(value, m_isConnected)) emit isConnectedChanged();
}
void MacAppState::setConnectedDeviceName(const std::optional<QString>& value) {
    if (assignIfChanged(value, m_connectedDeviceName)) emit connectedDeviceNameChanged();
}
void MacAppState::setCurrentSlide(int value) {
    if (assignIfChanged(value, m_currentSlide)) emit currentSlideChanged();
}
void MacAppState::setTotalSlides(int value) {
    if (assignIfChanged(value, m_totalSlides)) emit totalSlidesChanged();
}
void MacAppState::setPresentationName(const QString& value) {
    if (assignIfChanged(value, m_presentationName)) emit presentationNameChanged();
}
void MacAppState::setIsPresenting(bool value) {
    if (assignIfChanged(value, m_isPresenting)) emit isPresentingChanged();
}
void MacAppState::setIsShowingSettings(bool value) {
    if (assignIfChanged(value, m_isShowingSettings)) emit isShowingSettingsChanged();
}
void MacAppState::setShowPairingFromMenuBar(bool value) {
    if (assignIfChanged(value, m_showPairingFromMenuBar)) emit showPairingFromMenuBarChanged();
}
void MacAppState::setRecentPresentations(const QList<RecentPresentation>& value) {
    if (assignIfChanged(value, m_recentPresentations)) emit recentPresentationsChanged();
}

}  // namespace tamvelo
