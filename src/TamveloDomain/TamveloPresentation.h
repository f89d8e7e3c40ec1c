#pragma once
// A deck imported into the built-in viewer, with its slides and speaker notes.
#include "TamveloDomain/SourceFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <map>
#include <vector>

namespace tamvelo {

struct TamveloSlide {
    QUuid id;
    qint64 number = 0;  // 1-based
    std::optional<QByteArray> imageData;
    std::optional<QByteArray> thumbnailData;
    std::optional<QString> title;
    std::optional<qint64> estimatedDurationSeconds;
};

struct TamveloPresentation {
    QUuid id;
    QString name;
    SourceFormat sourceFormat = SourceFormat::pdf;
    std::optional<QUrl> sourceURL;
    std::vector<TamveloSlide> slides;
    std::map<qint64, QString> notes;  // by 1-based slide number
    QDateTime createdAt;

    qint64 slideCount() const { return qint64(slides.size()); }
    // Lookups take the first match in slide order; numbers need not be unique.
    const TamveloSlide* slide(qint64 number) const;
    std::optional<QString> notesFor(qint64 slideNumber) const;
    // An empty text removes the entry; any other text is stored unchanged.
    void setNotes(const QString& text, qint64 slideNumber);
    bool hasNotes() const;
    void setThumbnailData(std::optional<QByteArray> bytes, qint64 slideNumber);

    // Identity only.
    friend bool operator==(const TamveloPresentation& a, const TamveloPresentation& b) { return a.id == b.id; }
};

}  // namespace tamvelo
