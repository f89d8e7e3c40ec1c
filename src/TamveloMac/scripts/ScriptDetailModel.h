#pragma once
// The script detail page's state: the shown script as the library holds it now (by id), its
// figures and badge, and its actions through the window's library view model. It owns the
// delivery service for the page's life; a start loads the script's talking points into it.
// GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloMac/scripts/MacSpeechDeliveryService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace tamvelo {

class LibraryViewModel;

class ScriptDetailModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryViewModel* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString scriptId READ scriptId WRITE setScriptId NOTIFY scriptChanged)
    Q_PROPERTY(bool hasScript READ hasScript NOTIFY scriptChanged)
    Q_PROPERTY(QString name READ name NOTIFY scriptChanged)
    Q_PROPERTY(QString content READ content NOTIFY scriptChanged)
    Q_PROPERTY(bool isLinked READ isLinked NOTIFY scriptChanged)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY scriptChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY scriptChanged)
    Q_PROPERTY(QString wordCountText READ wordCountText NOTIFY scriptChanged)
    Q_PROPERTY(QString estimatedTime READ estimatedTime NOTIFY scriptChanged)
    Q_PROPERTY(QString paragraphCountText READ paragraphCountText NOTIFY scriptChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY scriptChanged)
    Q_PROPERTY(tamvelo::MacSpeechDeliveryService* delivery READ delivery CONSTANT)

public:
    explicit ScriptDetailModel(QObject* parent = nullptr);
    // Ticks of the delivery come from `clock`.
    explicit ScriptDetailModel(Clock& clock, QObject* parent = nullptr);

    LibraryViewModel* library() const { return m_library; }
    void setLibrary(LibraryViewModel* library);
    QString scriptId() const;
    void setScriptId(const QString& id);
    // The record as the library holds it; none once it is gone.
    std::optional<ScriptDTO> script() const;
    bool hasScript() const { return script().has_value(); }
    QString name() const;
    QString content() const;
    bool isLinked() const;
    bool isStarred() const;
    QString badgeText() const;
    QString wordCountText() const;
    QString estimatedTime() const;
    QString paragraphCountText() const;
    QString deleteMessage() const;
    MacSpeechDeliveryService* delivery() { return &m_delivery; }

    // Loads the talking points (the sections, else the text's lines) into the delivery engine;
    // `deliveryReady` follows when there was anything to deliver.
    Q_INVOKABLE void startSpeechDelivery();
    // The delivery screen's end: the engine ends, then the screen closes (`deliveryEnded`).
    Q_INVOKABLE void endSpeechDelivery();
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void deleteScript();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void addTalkingPoints();

signals:
    void libraryChanged();
    void scriptChanged();
    void deliveryReady();
    void deliveryEnded();

private:
    QPointer<LibraryViewModel> m_library;
    std::optional<QUuid> m_scriptId;
    MacSpeechDeliveryService m_delivery;
    QMetaObject::Connection m_listsConnection;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
