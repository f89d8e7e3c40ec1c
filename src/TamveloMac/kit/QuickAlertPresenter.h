#pragma once
// The services' alerts as a modal Qt Quick dialog window (AlertWindow.qml). Alerts that
// arrive while one is on screen wait their turn. GUI thread.
#include "TamveloServices/AlertPresenter.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <deque>

class QQmlEngine;
class QQuickWindow;

namespace tamvelo {

class QuickAlertPresenter final : public QObject, public AlertPresenter {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY alertChanged)
    Q_PROPERTY(QString message READ message NOTIFY alertChanged)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY alertChanged)
    // "informational", "warning" or "critical"
    Q_PROPERTY(QString style READ style NOTIFY alertChanged)

public:
    // The dialog is loaded from `qmlDirectory` (the root of the application's views).
    QuickAlertPresenter(QQmlEngine& engine, QUrl qmlDirectory, QObject* parent = nullptr);
    ~QuickAlertPresenter() override;

    void present(const AlertRequest& request, std::function<void(int chosen)> chosen) override;

    QString title() const;
    QString message() const;
    // The alert's buttons; a single OK when it names none.
    QStringList buttons() const;
    QString style() const;
    bool isShowing() const { return !m_queue.empty(); }
    std::size_t waitingCount() const { return m_queue.empty() ? 0 : m_queue.size() - 1; }
    QQuickWindow* window() const { return m_window; }

    // The user picked button `index` of the alert on screen; an index out of range counts as
    // the last button, the one that cancels (closing the window picks it too).
    Q_INVOKABLE void choose(int index);

signals:
    void alertChanged();

private:
    struct Pending {
        AlertRequest request;
        std::function<void(int)> chosen;
    };
    void showFront();
    QQuickWindow* createWindow();

    QPointer<QQmlEngine> m_engine;  // the application may release it first
    QUrl m_qmlDirectory;
    std::deque<Pending> m_queue;  // the front one is on screen
    QQuickWindow* m_window = nullptr;
};

}  // namespace tamvelo
