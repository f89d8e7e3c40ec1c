#pragma once
// What a backend call throws when it fails. The kind tells transport failures, answers with
// an error status (with the backend's error body decoded), answers that do not decode, and
// calls that need a signed-in user while nobody is signed in apart. Cancellation is never a
// BackendError: a cancelled call throws CancellationError.
#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tamvelo {

namespace json {
class DecodingError;
}

// The error body of a failed answer, whichever service sent it: tables and procedures
// ("code", "message", "details", "hint"), auth ("error_code", "msg"), storage ("error",
// "message") and edge functions ({"error": {"code"}}). Fields the body lacks stay empty.
struct BackendErrorBody {
    QString code;     // machine-readable code: SQLSTATE, "PGRST116", "invalid_grant", "not_found", ...
    QString message;  // the backend's human-readable text
    QString details;
    QString hint;

    // Reads a body of any of the shapes above; an unreadable body gives an empty record.
    static BackendErrorBody parse(const QByteArray& body);
};

class BackendError final : public Error {
public:
    enum class Kind {
        Transport,    // no answer: connection refused, reset, timed out, TLS, ...
        HttpStatus,   // an answer with a status of 400 or above
        Decoding,     // an answer that does not have the expected shape
        NotSignedIn,  // the call needs a session and none is stored
        InvalidRequest,  // refused before sending: a name or path that cannot travel as given
    };

    static BackendError transport(int networkErrorCode, QString description);
    static BackendError httpStatus(int status, QByteArray body);
    // Keeps the decoder's own error (kind, member path, description).
    static BackendError decoding(const json::DecodingError& error);
    static BackendError decoding(QString description);
    static BackendError notSignedIn();
    static BackendError invalidRequest(QString description);

    Kind kind() const { return m_kind; }
    // The HTTP status of a HttpStatus error, else 0.
    int status() const { return m_status; }
    // The decoded error body of a HttpStatus error.
    const BackendErrorBody& body() const { return m_body; }
    // The raw answer body of a HttpStatus error.
    const QByteArray& rawBody() const { return m_rawBody; }
    // The QNetworkReply::NetworkError of a Transport error, else 0.
    int networkErrorCode() const { return m_networkErrorCode; }
    // Transport and decoding details.
    const QString& detail() const { return m_detail; }
    // The decoder's error behind a Decoding error, when a JSON decoder failed.
    const json::DecodingError* decodingError() const { return m_decodingError.get(); }

    QString localizedDescription() const override;

private:
    explicit BackendError(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    int m_status = 0;
    int m_networkErrorCode = 0;
    BackendErrorBody m_body;
    QByteArray m_rawBody;
    QString m_detail;
    std::shared_ptr<const json::DecodingError> m_decodingError;
};

}  // namespace tamvelo
