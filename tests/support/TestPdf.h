#pragma once
// Writes a slide deck PDF for tests and benchmarks: 16:9 pages (960 x 540 pt, 1920 x 1080 px
// when drawn at 2x), each with a coloured background, shapes and its number, so every page
// renders to different pixels.
#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace tamvelo::test {

inline bool writeSlideDeckPdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(960, 540), QPageSize::Point));
    writer.setPageMargins({});
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.fillRect(QRectF(0, 0, 960, 540), QColor::fromHsv((page * 37) % 360, 60, 240));
        painter.setBrush(QColor::fromHsv((page * 71) % 360, 200, 180));
        painter.drawEllipse(QRectF(60 + page % 7 * 40, 120, 300, 300));
        painter.drawRect(QRectF(520, 80 + page % 5 * 30, 360, 200));
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Sans"), 48));
        painter.drawText(QRectF(0, 420, 960, 100), Qt::AlignCenter, QStringLiteral("Slide %1").arg(page));
        painter.setFont(QFont(QStringLiteral("Sans"), 14));
        for (int line = 0; line < 6; ++line)
            painter.drawText(QPointF(540, 320 + line * 20), QStringLiteral("Talking point %1.%2 with some text").arg(page).arg(line));
    }
    return painter.end();
}

}  // namespace tamvelo::test
