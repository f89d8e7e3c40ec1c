#include "TamveloDomain/SourceFormat.h"

namespace tamvelo::SourceFormatInfo {

QString displayName(SourceFormat format) {
    return json::rawValue(format);
}

QString iconName(SourceFormat format) {
    switch (format) {
    case SourceFormat::pdf: return QStringLiteral("doc.fill");
    case SourceFormat::pptx: return QStringLiteral("p.square.fill");
    case SourceFormat::keynote: break;
    }
    return QStringLiteral("k.square.fill");
}

QStringList fileExtensions(SourceFormat format) {
    switch (format) {
    case SourceFormat::pdf: return {QStringLiteral("pdf")};
    case SourceFormat::pptx: return {QStringLiteral("pptx"), QStringLiteral("ppt")};
    case SourceFormat::keynote: break;
    }
    return {QStringLiteral("key")};
}

std::optional<QString> applicationBundleIdentifier(SourceFormat format) {
    switch (format) {
    case SourceFormat::pdf: return std::nullopt;
    case SourceFormat::pptx: return QStringLiteral("com.microsoft.Powerpoint");
    case SourceFormat::keynote: break;
    }
    return QStringLiteral("com.apple.iWork.Keynote");
}

bool requiresConversion(SourceFormat format) {
    return format != SourceFormat::pdf;
}

bool isPDF(SourceFormat format) {
    return format == SourceFormat::pdf;
}

std::optional<SourceFormat> detect(const QString& fileExtension) {
    const QString lower = fileExtension.toLower();
    for (const auto format : allCases)
        if (fileExtensions(format).contains(lower)) return format;
    return std::nullopt;
}

}  // namespace tamvelo::SourceFormatInfo
