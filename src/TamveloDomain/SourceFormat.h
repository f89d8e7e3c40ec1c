#pragma once
// The kind of file a built-in viewer deck came from.
#include "Platform/JSONFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tamvelo {

enum class SourceFormat { pdf, pptx, keynote };
TAMVELO_JSON_RAW_ENUM(SourceFormat, (pdf, "PDF"), (pptx, "PowerPoint"), (keynote, "Keynote"))

namespace SourceFormatInfo {
inline constexpr std::array allCases{SourceFormat::pdf, SourceFormat::pptx, SourceFormat::keynote};
QString displayName(SourceFormat format);  // the raw value, not localised
QString iconName(SourceFormat format);
QStringList fileExtensions(SourceFormat format);
std::optional<QString> applicationBundleIdentifier(SourceFormat format);
bool requiresConversion(SourceFormat format);
bool isPDF(SourceFormat format);
// By a bare file name extension ("pdf", not ".pdf"), in any letter case.
std::optional<SourceFormat> detect(const QString& fileExtension);
}  // namespace SourceFormatInfo

}  // namespace tamvelo
