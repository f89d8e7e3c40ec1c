#pragma once
// Counting and cutting text by user-perceived characters (grapheme clusters), so that an
// accent, a flag or a family emoji is never split in the middle.
#include <QString>

namespace tamvelo {

qsizetype graphemeCount(const QString& text);
// The first `count` characters; all of the text when it is shorter.
QString firstGraphemes(const QString& text, qsizetype count);
// The last `count` characters; all of the text when it is shorter.
QString lastGraphemes(const QString& text, qsizetype count);

}  // namespace tamvelo
