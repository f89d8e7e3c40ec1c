#pragma once
// One HTTP request to the backend, relative to its base address, and its answer.
#include "BackendClient/BackendError.h"
#include "Platform/JSONCoding.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace tamvelo {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct BackendRequest {
    QByteArray method = "GET";
    // Decoded path below the base address, such as "/rest/v1/user_profiles"; every segment is
    // percent-encoded when sent, so names and object paths cannot change the address.
    QString path;
    // Decoded query items in order; each key and value is percent-encoded when sent.
    QList<QPair<QString, QString>> query;
    HeaderList headers;
    QByteArray body;
    // How the request is authorised: with the session's access token when someone is signed
    // in and the anonymous key otherwise, or only with a session (NotSignedIn without one),
    // or always with the anonymous key.
    enum class Authorization { SessionOrAnonymous, SessionRequired, Anonymous };
    Authorization authorization = Authorization::SessionOrAnonymous;
};

struct BackendResponse {
    int status = 0;
    QByteArray data;
    QHash<QByteArray, QByteArray> headers;  // keys lower case
    // The total of a request made with a count option, from "Content-Range".
    std::optional<qint64> count;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }

    // The answer decoded with `decoder` (the backend coder by default); a mismatch throws
    // BackendError with kind Decoding.
    template <typename T>
    T decode(const json::JSONDecoder& decoder = sharedJSONDecoder()) const {
        try {
            return decoder.decode<T>(data);
        } catch (const json::DecodingError& error) {
            throw BackendError::decoding(error);
        }
    }
};

}  // namespace tamvelo
