#pragma once
// One slide as a remote shows it.
#include "Platform/JSONFields.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct Slide {
    QUuid id;
    qint64 number = 0;  // 1-based
    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<QByteArray> thumbnailData;
    std::optional<double> estimatedDuration;  // seconds

    TAMVELO_JSON_FIELDS(Slide, id, number, title, notes, thumbnailData, estimatedDuration)
};

size_t qHash(const Slide& slide, size_t seed = 0);

}  // namespace tamvelo
