#include "BackendClient/FunctionsClient.h"

#include "BackendClient/BackendTransport.h"

namespace tamvelo {

QCoro::Task<BackendResponse> FunctionsClient::invoke(QString functionName, FunctionInvokeOptions options,
                                                     CancellationToken token) const {
    BackendTransport::checkedSegment(functionName);
    BackendRequest request;
    request.method = options.method;
    request.path = QStringLiteral("/functions/v1/") + functionName;
    request.body = std::move(options.body);
    request.headers = std::move(options.headers);
    if (!options.contentType.isEmpty()) request.headers.prepend({"Content-Type", options.contentType});
    return m_transport->send(std::move(request), std::move(token));
}

}  // namespace tamvelo
