#pragma once
// Edge functions: POST /functions/v1/<name> with the session's access token.
#include "BackendClient/BackendRequest.h"
#include "Platform/CancellationToken.h"

#include <QCoroTask>

namespace tamvelo {

class BackendTransport;

struct FunctionInvokeOptions {
    QByteArray method = "POST";
    HeaderList headers;
    QByteArray body = "{}";
    QByteArray contentType = "application/json";
};

class FunctionsClient {
public:
    explicit FunctionsClient(BackendTransport& transport) : m_transport(&transport) {}
    // Throws BackendError (InvalidRequest for a name that is no single path segment; an error status with the function's {"error": {"code"}} envelope
    // decoded into body().code) or CancellationError.
    QCoro::Task<BackendResponse> invoke(QString functionName, FunctionInvokeOptions options = {},
                                        CancellationToken token = {}) const;

private:
    BackendTransport* m_transport;
};

}  // namespace tamvelo
