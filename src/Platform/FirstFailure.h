#pragma once
// Requests started together and taken one after another, where the first failure decides but
// every request is still awaited (so none is left running into a frame that is gone).
#include "Platform/Error.h"

#include <QCoroTask>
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

}  // namespace tamvelo
