#pragma once
// One element of the list of an open contact request another user sent to the signed-in user ("get_pending_contact_requests"). Compared and hashed by every field.
#include "TamveloData/KeyedRowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct ContactRequestDTO {
    QUuid id;
    QUuid requesterUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    QDateTime createdAt;
    TAMVELO_JSON_FIELDS(ContactRequestDTO, id, requesterUserId, displayName, avatarUrl, email, createdAt)

    friend size_t qHash(const ContactRequestDTO& r, size_t seed = 0) {
        return qHashMulti(seed, r.id, r.requesterUserId, qHashOptional(r.displayName), qHashOptional(r.avatarUrl),
                          qHashOptional(r.email), r.createdAt);
    }
};

}  // namespace tamvelo
