#pragma once
// The profile operations, as the repository bundle and the profile sheet see them.
#include "BackendClient/AuthSession.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace tamvelo {

class ProfileRepositoryProtocol {
public:
    virtual ~ProfileRepositoryProtocol() = default;
    // Both return the auth user as the backend has it after the change.
    virtual QCoro::Task<AuthUser> updateDisplayName(QString displayName) = 0;
    // `imageData` is a JPEG picture the caller has prepared.
    virtual QCoro::Task<AuthUser> uploadAvatar(QByteArray imageData) = 0;
};

}  // namespace tamvelo
