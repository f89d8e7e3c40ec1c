#pragma once
// The weak hold of a task on the QObject that started it. Read the owner through the guard
// after every await: once the owner is gone, the read throws CancellationError, so the task
// ends quietly, as a cancelled one.
#include "Platform/Error.h"

#include <QPointer>

namespace tamvelo {

template <typename T>
class OwnerGuard {
public:
    explicit OwnerGuard(T* owner) : m_owner(owner) {}

    // The owner; throws CancellationError when it no longer exists.
    T* get() const {
        if (!m_owner) throw CancellationError();
        return m_owner.data();
    }
    T* operator->() const { return get(); }
    bool isAlive() const { return !m_owner.isNull(); }

private:
    QPointer<T> m_owner;
};

}  // namespace tamvelo
