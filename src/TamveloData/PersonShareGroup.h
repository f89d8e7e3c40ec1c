#pragma once
// One person of the recipient's contacts list with the accepted shares they made; built in
// memory by the sharing service, never coded. Shares without a known inviter form one group
// under the all-zero person id.
#include "TamveloData/SharedWithMeItemDTO.h"

#include <QList>

namespace tamvelo {

struct PersonShareGroup {
    QUuid personId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    QList<SharedWithMeItemDTO> presentations;

    // "00000000-0000-0000-0000-000000000000".
    static const QUuid& unknownPersonId();

    qsizetype presentationCount() const { return presentations.size(); }
    bool isUnknownPerson() const { return personId == unknownPersonId(); }

    // The same person with the same shares in the same order; names and pictures are not compared.
    friend bool operator==(const PersonShareGroup& a, const PersonShareGroup& b);
    friend size_t qHash(const PersonShareGroup& group, size_t seed = 0) { return ::qHash(group.personId, seed); }
};

}  // namespace tamvelo
