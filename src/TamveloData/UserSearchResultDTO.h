#pragma once
// A user found by e-mail address or by id ("search_user_by_email", "search_user_by_id").
// Compared and hashed by every field.
#include "TamveloData/KeyedRowIdentity.h"

#include <QString>
#include <optional>

namespace tamvelo {

struct UserSearchResultDTO {
    QUuid userId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    TAMVELO_JSON_FIELDS(UserSearchResultDTO, userId, displayName, avatarUrl, email)

    friend size_t qHash(const UserSearchResultDTO& r, size_t seed = 0) {
        return qHashMulti(seed, r.userId, qHashOptional(r.displayName), qHashOptional(r.avatarUrl), qHashOptional(r.email));
    }
};

}  // namespace tamvelo
