#pragma once
// One talking point of a speech script as the script editor holds it.
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct BulletItem {
    QUuid id;
    QString title;
    QString content;
    std::optional<qint64> durationSeconds;
    std::optional<qint64> linkedSlideNumber;

    bool operator==(const BulletItem&) const = default;
};

}  // namespace tamvelo
