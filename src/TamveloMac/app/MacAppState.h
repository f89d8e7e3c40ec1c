#pragma once
// Application-wide state read by the menu-bar extra and the settings: what runs, what is
// connected, the recent presentations, and two requests from the menu bar to the main window.
// It has no behaviour of its own; each field notifies only when its value changes. GUI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <optional>

namespace tamvelo {

class MacAppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString connectedDeviceName READ connectedDeviceNameText NOTIFY connectedDeviceNameChanged)
    Q_PROPERTY(int currentSlide READ currentSlide WRITE setCurrentSlide NOTIFY currentSlideChanged)
    Q_PROPERTY(int totalSlides READ totalSlides WRITE setTotalSlides NOTIFY totalSlidesChanged)
    Q_PROPERTY(QString presentationName READ presentationName WRITE setPresentationName NOTIFY presentationNameChanged)
    Q_PROPERTY(bool isPresenting READ isPresenting WRITE setIsPresenting NOTIFY isPresentingChanged)
    Q_PROPERTY(bool isShowingSettings READ isShowingSettings WRITE setIsShowingSettings NOTIFY isShowingSettingsChanged)
    Q_PROPERTY(bool showPairingFromMenuBar READ showPairingFromMenuBar WRITE setShowPairingFromMenuBar
                   NOTIFY showPairingFromMenuBarChanged)
    Q_PROPERTY(QVariantList recentPresentations READ recentPresentationList NOTIFY recentPresentationsChanged)

public:
    struct RecentPresentation {
        QUuid id;
        QString name;
        int slideCount = 0;
        bool operator==(const RecentPresentation&) const = default;
    };

    explicit MacAppState(QObject* parent = nullptr);

    bool isConnected() const { return m_isConnected; }
    const std::optional<QString>& connectedDeviceName() const { return m_connectedDeviceName; }
    QString connectedDeviceNameText() const { return m_connectedDeviceName.value_or(QString()); }
    int currentSlide() const { return m_currentSlide; }
    int totalSlides() const { return m_totalSlides; }
    const QString& presentationName() const { return m_presentationName; }
    bool isPresenting() const { return m_isPresenting; }
    bool isShowingSettings() const { return m_isShowingSettings; }
    bool showPairingFromMenuBar() const { return m_showPairingFromMenuBar; }
    const QList<RecentPresentation>& recentPresentations() const { return m_recentPresentations; }
    QVariantList recentPresentationList() const;  // {id, name, slideCount} maps for views

    void setIsConnected(bool value);
    void setConnectedDeviceName(const std::optional<QString>& value);
    void setCurrentSlide(int value);
    void setTotalSlides(int value);
    void setPresentationName(const QString& value);
    void setIsPresenting(bool value);
    void setIsShowingSettings(bool value);
    void setShowPairingFromMenuBar(bool value);
    void setRecentPresentations(const QList<RecentPresentation>& value);

signals:
    void isConnectedChanged();
    void connectedDeviceNameChanged();
    void currentSlideChanged();
    void totalSlidesChanged();
    void presentationNameChanged();
    void isPresentingChanged();
    void isShowingSettingsChanged();
    void showPairingFromMenuBarChanged();
    void recentPresentationsChanged();

private:
    bool m_isConnected = false;
    std::optional<QString> m_connectedDeviceName;
    int m_currentSlide = 0;
    int m_totalSlides = 0;
    QString m_presentationName;
    bool m_isPresenting = false;
    bool m_isShowingSettings = false;
    bool m_showPairingFromMenuBar = false;
    QList<RecentPresentation> m_recentPresentations;
};

}  // namespace tamvelo
