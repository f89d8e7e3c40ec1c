#pragma once
// The text forms of identifiers: upper case in procedure parameters and storage paths, lower
// case where a place says so (avatar object names).
#include <QString>
#include <QUuid>

namespace tamvelo {

inline QString upperUUIDString(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
inline QString lowerUUIDString(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }
// A new random identifier in lower case.
inline QString randomLowercaseUUIDString() { return lowerUUIDString(QUuid::createUuid()); }

}  // namespace tamvelo
