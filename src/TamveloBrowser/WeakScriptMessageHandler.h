#pragma once
// The object the bridge world's channel reaches: it forwards each posted message to its
// receiver without keeping the receiver alive; once the receiver is gone messages are dropped
// without a word. It offers the page nothing else.
#include "TamveloBrowser/ScriptMessage.h"

#include <QObject>
#include <QPointer>

namespace tamvelo {

class WeakScriptMessageHandler final : public QObject {
    Q_OBJECT
public:
    // `receiverObject` is the QObject that is `receiver`; its lifetime is what is watched.
    WeakScriptMessageHandler(QObject* receiverObject, ScriptMessage::Receiver* receiver, QObject* parent = nullptr);

    // Called by the bridge world's script: handler name, the body as JSON text, the document's address.
    Q_INVOKABLE void post(const QString& name, const QString& body, const QString& frameURL);

    static std::optional<AnyCodableValue> parseBody(const QString& json);

private:
    QPointer<QObject> m_receiverObject;
    ScriptMessage::Receiver* m_receiver;
};

}  // namespace tamvelo
