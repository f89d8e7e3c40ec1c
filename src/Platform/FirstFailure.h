#pragma once
// Requests started together and taken one after another, where the first failure decides but
// every request is still awaited (so none is left running into a frame that is gone).
#include "Platform/Error.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <utility>

namespace tamvelo {

// Awaits `request` into `into`; a failure is kept in `failure` unless an earlier one is there.
template <typename T, typename Into>
QCoro::Task<> awaitKeepingFirstFailure(QCoro::Task<T> request, Into& into, std::exception_ptr& failure) {
    try {
        into = co_await std::move(request);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// The text of a stored failure fit to show the user; empty for none.
inline QString describeFailure(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return describeError(error);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace tamvelo
