#pragma once
// One page of the web engine: a QML WebEngineView made from C++ with its own off-the-record
// profile, so that nothing of cookies, storage or cache is shared between tabs or outlives
// the page. Scripts are injected at document ready in the main frame only, into either the
// page's own world or the isolated bridge world; the one message channel lives in the bridge
// world. Evaluation gives the script's value or a ScriptEvaluationError whose code tells a
// thrown exception from an ended page process. Main thread only.
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWebEngineProfile;

namespace tamvelo {

class WebEnginePage final : public QObject {
    Q_OBJECT
public:
    enum class World : quint32 { page = 0, bridge = 1 };
    // Hands the chosen files (none on cancel) back to the page; call exactly once.
    using FileChoice = std::function<void(const QStringList& files)>;

    // Makes the view in `engine`, which must outlive the page.
    explicit WebEnginePage(QQmlEngine& engine, QObject* parent = nullptr);
    ~WebEnginePage() override;

    // The view to show; owned by the page. Null only if the engine could not make it.
    QQuickItem* view() const;

    // Injected into every later document of the main frame, at document ready.
    void addUserScript(const QString& name, const QString& source, World world);
    // The object the bridge world's scripts reach as `channel.objects.tamvelo`.
    void registerMessageReceiver(QObject* receiver);

    void load(const QUrl& url);
    void goBack();
    void goForward();
    void reload();
    void stop();

    QUrl url() const;
    QString title() const;
    bool isLoading() const;
    double progress() const;  // 0.0 to 1.0
    bool canGoBack() const;
    bool canGoForward() const;

    // Evaluates a JavaScript expression in the main frame. Throws ScriptEvaluationError.
    QCoro::Task<QVariant> evaluate(QString expression, World world);
    // The visible page as an image; a null image when the view could not give one.
    QCoro::Task<QImage> capture();

    // Decides every navigation of the page; allowed when unset.
    std::function<bool(const QUrl&)> navigationPolicy;
    // A page asked for a new window: no window is ever made; the receiver decides what loads.
    std::function<void(const QUrl&)> newWindowHandler;
    // A file input asked for files; refused when unset.
    std::function<void(FileChoice)> fileChooser;

    // Called by the view only.
    Q_INVOKABLE bool allowNavigation(const QUrl& url);
    Q_INVOKABLE void openInSameView(const QUrl& url);
    Q_INVOKABLE void chooseFile(QObject* request);
    Q_INVOKABLE void fullScreenChanged(bool on);
    Q_INVOKABLE void rendererTerminated(int status, int exitCode);
    Q_INVOKABLE void loadingChanged(int status, const QUrl& url, int errorCode, int errorDomain, const QString& errorString);
    Q_INVOKABLE void evaluationFinished(const QVariant& ticket, const QVariant& result);
    Q_INVOKABLE void captureFinished(const QVariant& ticket, const QVariant& image);

signals:
    // Any of url, title, loading, progress and history changed.
    void navigationStateChanged();
    void loadStarted();
    void loadSucceeded();
    // A load of `url` failed or was stopped; `cancelled` for one that was stopped or replaced. A
    // server's answer with an error status is no failure: its body shows, as a browser shows it.
    void loadFailed(bool cancelled, const QUrl& url, int errorCode, const QString& description);
    void renderProcessEnded();
    void fullScreenRequested(bool on);

private:
    struct Pending;
    void finishAll(int code);

    QPointer<QQuickItem> m_view;
    QQuickWebEngineProfile* m_profile = nullptr;
    bool m_rendererEnded = false;
    qint64 m_nextTicket = 0;
    std::map<qint64, std::shared_ptr<Pending>> m_pending;
    std::map<qint64, std::shared_ptr<Pending>> m_captures;
};

}  // namespace tamvelo
