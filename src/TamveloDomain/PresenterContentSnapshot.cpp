#include "TamveloDomain/PresenterContentSnapshot.h"

namespace tamvelo {

AnyCodableObject PresenterContentSnapshot::notesNotificationParams(const AnyCodableValue& slide) const {
    AnyCodableObject params;
    params.emplace(QStringLiteral("slide"), slide);
    params.emplace(QStringLiteral("notes"), AnyCodableValue::string(currentText.value_or(QString())));
    params.emplace(QStringLiteral("source"), AnyCodableValue::string(json::rawValue(source)));
    params.emplace(QStringLiteral("isSpeechMode"), AnyCodableValue::boolean(source == PresenterContentSource::speech));
    if (sourceTitle && !sourceTitle->isEmpty())
        params.emplace(QStringLiteral("sourceTitle"), AnyCodableValue::string(*sourceTitle));
    if (currentBulletIndex) params.emplace(QStringLiteral("bulletIndex"), AnyCodableValue::integer(*currentBulletIndex));
    if (!speechBullets.empty())
        params.emplace(QStringLiteral("totalBullets"), AnyCodableValue::integer(qint64(speechBullets.size())));
    if (currentBulletDurationSeconds)
        params.emplace(QStringLiteral("currentBulletDurationSeconds"),
                       AnyCodableValue::integer(*currentBulletDurationSeconds));
    if (currentBulletRemainingSeconds)
        params.emplace(QStringLiteral("currentBulletRemainingSeconds"),
                       AnyCodableValue::integer(*currentBulletRemainingSeconds));
    return params;
}

std::optional<qint64> PresenterContentResolver::bulletIndex(qint64 slide, const std::vector<SpeechBullet>& bullets) {
    std::optional<qint64> best;
    qint64 bestSlide = 0;
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const auto& linked = bullets[i].linkedSlideNumber;
        if (!linked) continue;
        if (*linked == slide) return qint64(i);
        // Strictly greater keeps the first of several bullets on the same slide.
        if (*linked < slide && (!best || *linked > bestSlide)) {
            best = qint64(i);
            bestSlide = *linked;
        }
    }
    return best;
}

}  // namespace tamvelo
