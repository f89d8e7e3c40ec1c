#pragma once
// TVL's JSON-RPC 2.0 requests, responses and errors. "jsonrpc" is kept as read, never checked.
#include "TamveloDomain/AnyCodableValue.h"

namespace tamvelo {

struct TVLJsonRpcError {
    qint64 code = 0;
    QString message;
    std::optional<AnyCodableValue> data;

    static TVLJsonRpcError make(qint64 code, QString message, std::optional<AnyCodableValue> data = std::nullopt) {
        return {code, std::move(message), std::move(data)};
    }
    TAMVELO_JSON_FIELDS(TVLJsonRpcError, code, message, data)
};

struct TVLJsonRpcRequest {
    QString jsonrpc;
    qint64 id = 0;
    QString method;
    std::optional<AnyCodableObject> params;  // named parameters only

    static TVLJsonRpcRequest make(qint64 id, QString method, std::optional<AnyCodableObject> params = std::nullopt) {
        return {QStringLiteral("2.0"), id, std::move(method), std::move(params)};
    }
    TAMVELO_JSON_FIELDS(TVLJsonRpcRequest, jsonrpc, id, method, params)
};

struct TVLJsonRpcResponse {
    QString jsonrpc;
    qint64 id = 0;
    std::optional<AnyCodableValue> result;  // a JSON null result reads as absent
    std::optional<TVLJsonRpcError> error;

    static TVLJsonRpcResponse success(qint64 id, AnyCodableValue result) {
        return {QStringLiteral("2.0"), id, std::move(result), std::nullopt};
    }
    static TVLJsonRpcResponse failure(qint64 id, TVLJsonRpcError error) {
        return {QStringLiteral("2.0"), id, std::nullopt, std::move(error)};
    }
    TAMVELO_JSON_FIELDS(TVLJsonRpcResponse, jsonrpc, id, result, error)
};

}  // namespace tamvelo
