#include "TamveloDomain/LibraryListLogic.h"

#include <QCollator>

namespace tamvelo::LibraryListLogic {

bool containsLocalized(const QString& text, const QString& search) {
    return text.contains(search, Qt::CaseInsensitive);
}

int compareLocalized(const QString& a, const QString& b) {
    // QCollator is not safe to share between threads; one per thread keeps the rules callable anywhere.
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

QString formatDuration(qint64 seconds) {
    const qint64 s = std::max<qint64>(seconds, 0);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}

}  // namespace tamvelo::LibraryListLogic
