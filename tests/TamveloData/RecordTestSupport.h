#pragma once
// What the record and access tests compare: a record as the backend coder writes it, a compact
// JSON body, and how many rows an attempt against the stand-in got back or changed.
#include "BackendClient/BackendError.h"
#include "Platform/JSONCoding.h"
#include "support/AwaitTask.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

namespace tamvelo::test {

inline QJsonObject jsonObject(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

template <typename T>
QJsonObject encodedObject(const T& value) {
    return sharedJSONEncoder().encodeToValue(value).toObject();
}

inline QByteArray compactJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// The rows an attempt got back or changed (1 for an attempt that returns nothing); a refusal is 0.
template <typename T>
qsizetype rowsOutcome(QCoro::Task<T> task) {
    try {
        if constexpr (requires(T t) { t.size(); }) {
            return awaitTask(std::move(task)).size();
        } else {
            awaitTask(std::move(task));
            return 1;
        }
    } catch (const BackendError&) {
        return 0;
    }
}

}  // namespace tamvelo::test
