#include "TamveloData/PersonShareGroup.h"

namespace tamvelo {

const QUuid& PersonShareGroup::unknownPersonId() {
    static const QUuid zero;  // a null QUuid is the all-zero identifier
    return zero;
}

bool operator==(const PersonShareGroup& a, const PersonShareGroup& b) {
    if (a.personId != b.personId || a.presentations.size() != b.presentations.size()) return false;
    for (qsizetype i = 0; i < a.presentations.size(); ++i)
        if (a.presentations[i].shareId != b.presentations[i].shareId) return false;
    return true;
}

}  // namespace tamvelo
