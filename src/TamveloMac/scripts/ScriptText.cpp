#include "TamveloMac/scripts/ScriptText.h"

#include "TamveloCore/DurationFormatter.h"
#include "TamveloDomain/ScriptSection.h"

#include <algorithm>

namespace tamvelo::ScriptText {
namespace {

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QStringList piecesBetweenLineBreaks(const QString& text) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) continue;
        pieces << text.mid(start, i - start);
        start = i + 1;
    }
    pieces << text.mid(start);
    return pieces;
}

}  // namespace

QString speakingTimeText(qint64 words) {
    // words / 150 minutes is words * 0.4 seconds; truncating the seconds keeps the minutes.
    return DurationFormatter::format(words * 2 / 5);
}

qint64 paragraphCount(const QString& text) {
    const QStringList pieces = piecesBetweenLineBreaks(text);
    return std::count_if(pieces.begin(), pieces.end(), [](const QString& piece) { return !piece.isEmpty(); });
}

QString trimSpacesAndTabs(const QString& text) {
    auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QStringList trimmedLines(const QString& text) {
    QStringList lines;
    for (const QString& piece : piecesBetweenLineBreaks(text)) {
        const QString line = trimSpacesAndTabs(piece);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

std::vector<SpeechBullet> speechBullets(QList<ScriptSectionDTO> sections, const QString& content) {
    std::vector<SpeechBullet> bullets;
    if (!sections.isEmpty()) {
        std::stable_sort(sections.begin(), sections.end(),
                         [](const ScriptSectionDTO& a, const ScriptSectionDTO& b) { return a.sectionOrder < b.sectionOrder; });
        for (qsizetype i = 0; i < sections.size(); ++i) {
            const ScriptSectionDTO& section = sections[i];
            SpeechBullet bullet;
            bullet.id = i;
            if (section.title && !section.title->isEmpty()) bullet.title = section.title;
            bullet.content = section.content;
            if (section.estimatedDurationSeconds && *section.estimatedDurationSeconds >= 1)
                bullet.durationSeconds = section.estimatedDurationSeconds;
            bullet.linkedSlideNumber = section.linkedSlideNumber;
            bullets.push_back(std::move(bullet));
        }
        return bullets;
    }
    const QStringList lines = trimmedLines(content);
    for (qsizetype i = 0; i < lines.size(); ++i) bullets.push_back(SpeechBullet{i, std::nullopt, lines[i], {}, {}});
    return bullets;
}

QList<BulletItem> bulletItems(const QList<ScriptSectionDTO>& sections, const QString& content) {
    QList<BulletItem> items;
    if (!sections.isEmpty()) {
        for (const ScriptSectionDTO& section : sections)
            items << BulletItem{QUuid::createUuid(), section.title.value_or(QString()), section.content,
                                section.estimatedDurationSeconds, section.linkedSlideNumber};
        return items;
    }
    for (const QString& line : trimmedLines(content)) items << BulletItem{QUuid::createUuid(), {}, line, {}, {}};
    return items;
}

bool isValidBullet(const BulletItem& bullet) {
    return !trimSpacesAndTabs(bullet.title).isEmpty() || !trimSpacesAndTabs(bullet.content).isEmpty();
}

QList<BulletItem> validBullets(const QList<BulletItem>& bullets) {
    QList<BulletItem> valid;
    for (const BulletItem& bullet : bullets)
        if (isValidBullet(bullet)) valid << bullet;
    return valid;
}

qint64 bulletWordCount(const QList<BulletItem>& bullets) {
    qint64 words = 0;
    for (const BulletItem& bullet : bullets)
        if (isValidBullet(bullet)) words += countWords(bullet.title + QLatin1Char(' ') + bullet.content);
    return words;
}

}  // namespace tamvelo::ScriptText
