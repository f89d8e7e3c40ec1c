#pragma once
// The one way to open the share sheet of a presentation: `ShareSheet.open(id, name)` from any
// view (the library's rows, a presentation's page). The window's one MacSharePresentationSheet
// follows `isOpen` and asks `makeModel` for the state of the sheet it shows. One per QML engine
// (registered in QmlTypes); its models use the backend client the application gives once it
// has one. Main thread.
#include <QObject>
#include <QPointer>
#include <QString>

namespace tamvelo {

class BackendClient;
class SharePresentationSheetModel;

class ShareSheet final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString presentationId READ presentationId NOTIFY changed)
    Q_PROPERTY(QString presentationName READ presentationName NOTIFY changed)

public:
    using QObject::QObject;

    bool isOpen() const { return m_isOpen; }
    const QString& presentationId() const { return m_presentationId; }
    const QString& presentationName() const { return m_presentationName; }

    // Shows the sheet for that presentation (an id that is no UUID is ignored).
    Q_INVOKABLE void open(const QString& presentationId, const QString& presentationName);
    Q_INVOKABLE void close();
    // The state of the sheet now shown, made anew for each showing and dropped by close(); none
    // before a client was given.
    Q_INVOKABLE tamvelo::SharePresentationSheetModel* makeModel();

    // The client the sheets' models use; it outlives them.
    static void useClient(BackendClient* client);

signals:
    void changed();

private:
    bool m_isOpen = false;
    QString m_presentationId;
    QString m_presentationName;
    QPointer<SharePresentationSheetModel> m_model;
};

}  // namespace tamvelo
