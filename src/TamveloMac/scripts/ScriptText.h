#pragma once
// The figures and conversions the script sheets and pages share: the speaking-time estimate
// (150 words a minute) of a count of words (every screen counts them with countWords, of
// TamveloDomain/ScriptSection.h), paragraphs, and talking points built from stored sections or,
// without sections, from the lines of a script's text.
#include "TamveloData/ScriptSectionDTO.h"
#include "TamveloDomain/SpeechBullet.h"
#include "TamveloMac/scripts/BulletItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tamvelo::ScriptText {

// "Less than a minute", "N min" or "H h M min" for `words` at 150 words a minute.
QString speakingTimeText(qint64 words);
// Non-empty pieces of `text` between line breaks, untrimmed.
qint64 paragraphCount(const QString& text);
// The lines of `text`, each without spaces and tabs at its ends, blank ones dropped.
QStringList trimmedLines(const QString& text);
// Spaces and tabs removed from both ends; line breaks stay.
QString trimSpacesAndTabs(const QString& text);

// The speech a delivery starts with: the sections in their order, else the text's lines.
std::vector<SpeechBullet> speechBullets(QList<ScriptSectionDTO> sections, const QString& content);
// The editor's talking points: one per section as stored, else one per line of the text.
QList<BulletItem> bulletItems(const QList<ScriptSectionDTO>& sections, const QString& content);
// A point with a title or content that is more than spaces and tabs.
bool isValidBullet(const BulletItem& bullet);
QList<BulletItem> validBullets(const QList<BulletItem>& bullets);
// Words of the valid points, title and content together, by the ICU word boundaries.
qint64 bulletWordCount(const QList<BulletItem>& bullets);

}  // namespace tamvelo::ScriptText
