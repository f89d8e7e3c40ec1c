#pragma once
// One element of the list of an open contact request the signed-in user sent ("get_sent_contact_requests"). Compared and hashed by every field.
#include "TamveloData/KeyedRowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SentContactRequestDTO {
    QUuid id;
    QUuid contactUserId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    QDateTime createdAt;
    TAMVELO_JSON_FIELDS(SentContactRequestDTO, id, contactUserId, displayName, avatarUrl, email, createdAt)

    friend size_t qHash(const SentContactRequestDTO& r, size_t seed = 0) {
        return qHashMulti(seed, r.id, r.contactUserId, qHashOptional(r.displayName), qHashOptional(r.avatarUrl),
                          qHashOptional(r.email), r.createdAt);
    }
};

}  // namespace tamvelo
