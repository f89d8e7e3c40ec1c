#include "TamveloData/PresentationShareLinkDTO.h"

namespace tamvelo {

bool PresentationShareLinkDTO::isUsable() const { return isUsable(QDateTime::currentDateTimeUtc()); }

bool PresentationShareLinkDTO::isUsable(const QDateTime& now) const {
    if (!isActive) return false;
    if (expiresAt && *expiresAt < now) return false;
    if (!maxUses) return true;
    return useCount < *maxUses;
}

QUrl PresentationShareLinkDTO::shareURL(const QUrl& baseURL) const {
    QUrl url = baseURL;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    // The token is one path component: anything that would split it is escaped.
    url.setPath(path + QStringLiteral("/join/") + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::TolerantMode);
    return url;
}

}  // namespace tamvelo
