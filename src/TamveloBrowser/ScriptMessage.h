#pragma once
// One message that an injected script posted, as the bridge world's channel hands it over.
#include "TamveloDomain/AnyCodableValue.h"

#include <QUrl>
#include <optional>

namespace tamvelo {

struct ScriptMessage {
    QString name;             // the handler the message was posted to
    bool isMainFrame = true;  // the scripts run in the main frame only
    QUrl frameURL;            // the posting document's address, as the bridge world read it
    std::optional<AnyCodableValue> body;  // absent when the posted text was no JSON

    // Receives messages from a WeakScriptMessageHandler.
    class Receiver {
    public:
        virtual ~Receiver() = default;
        virtual void didReceiveScriptMessage(const ScriptMessage& message) = 0;
    };
};

}  // namespace tamvelo
