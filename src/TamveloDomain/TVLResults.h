#pragma once
// What a web deck reports about itself: its answer to "tvl/initialize", its slide state, its
// notes and its metadata.
#include "TamveloDomain/TVLCapabilities.h"

#include <QString>
#include <vector>

namespace tamvelo {

struct TVLPresentationInfo {
    std::optional<QString> name;
    std::optional<QString> platform;
    qint64 slideCount = 0;
    TAMVELO_JSON_FIELDS(TVLPresentationInfo, name, platform, slideCount)
};

struct TVLInitializeResult {
    QString protocolVersion;
    TVLPresentationInfo presentation;
    TVLCapabilities capabilities;
    TAMVELO_JSON_FIELDS(TVLInitializeResult, protocolVersion, presentation, capabilities)
};

struct TVLSection {
    QString id;
    QString title;
    qint64 slideStart = 0;
    qint64 slideEnd = 0;
    TAMVELO_JSON_FIELDS(TVLSection, id, title, slideStart, slideEnd)
};

struct TVLSlideState {
    qint64 slide = 0;
    qint64 total = 0;
    std::optional<bool> isPlaying;
    std::optional<QString> section;
    std::optional<qint64> fragment;
    std::optional<qint64> fragmentTotal;
    TAMVELO_JSON_FIELDS(TVLSlideState, slide, total, isPlaying, section, fragment, fragmentTotal)
};

struct TVLNotesResult {
    qint64 slide = 0;
    std::optional<QString> notes;
    TAMVELO_JSON_FIELDS(TVLNotesResult, slide, notes)
};

struct TVLMetadataResult {
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> date;
    std::optional<QString> description;
    std::vector<TVLSection> sections;
    qint64 slideCount = 0;
    TAMVELO_JSON_FIELDS(TVLMetadataResult, title, author, date, description, sections, slideCount)
};

}  // namespace tamvelo
