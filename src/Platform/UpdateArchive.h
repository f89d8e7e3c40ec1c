#pragma once
// Unpacks an update's archive (a gzip-compressed tar) in-process. Only plain files and folders
// are written, each inside the destination and under one of the names the program owns; an
// archive with anything else (a name with "..", an absolute name, a link, a device, a name
// twice, a name the program does not own, or more than MaxUnpackedSize) is refused as a whole.
// Any thread.
#include <QSet>
#include <QString>

namespace tamvelo::UpdateArchive {

constexpr qint64 MaxUnpackedSize = 2LL * 1024 * 1024 * 1024;

// Unpacks `archive` into the empty folder `destination`; true when every entry was acceptable
// and written, and every name of `required` is there. On false the destination may hold part
// of the archive: the caller removes it.
bool unpack(const QString& archive, const QString& destination, const QSet<QString>& ownedNames,
            const QSet<QString>& required);

}  // namespace tamvelo::UpdateArchive
