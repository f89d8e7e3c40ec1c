#pragma once
// One element of the list of an explicit contact of the signed-in user ("get_my_contacts"). Compared and hashed by every field.
#include "TamveloData/KeyedRowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct UserContactDTO {
    QUuid id;
    QUuid contactUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    QDateTime createdAt;
    TAMVELO_JSON_FIELDS(UserContactDTO, id, contactUserId, displayName, avatarUrl, email, createdAt)

    friend size_t qHash(const UserContactDTO& r, size_t seed = 0) {
        return qHashMulti(seed, r.id, r.contactUserId, qHashOptional(r.displayName), qHashOptional(r.avatarUrl),
                          qHashOptional(r.email), r.createdAt);
    }
};

}  // namespace tamvelo
