#include "TamveloBrowser/WeakScriptMessageHandler.h"

namespace tamvelo {

WeakScriptMessageHandler::WeakScriptMessageHandler(QObject* receiverObject, ScriptMessage::Receiver* receiver,
                                                   QObject* parent)
    : QObject(parent), m_receiverObject(receiverObject), m_receiver(receiver) {}

std::optional<AnyCodableValue> WeakScriptMessageHandler::parseBody(const QString& json) {
    try {
        const QJsonValue value = json::parseDocument(json.toUtf8());
        if (value.isNull()) return AnyCodableValue::null();
        return json::platformJSONDecoder().decodeValue<AnyCodableValue>(value);
    } catch (const std::exception&) {
        return std::nullopt;  // not JSON, or nested deeper than the coder allows
    }
}

void WeakScriptMessageHandler::post(const QString& name, const QString& body, const QString& frameURL) {
    if (!m_receiverObject) return;
    m_receiver->didReceiveScriptMessage(ScriptMessage{name, true, QUrl(frameURL), parseBody(body)});
}

}  // namespace tamvelo
