#include "TamveloDomain/ImportError.h"

#include "TamveloDomain/DomainText.h"

namespace tamvelo {

QString ImportError::errorDescription() const {
    struct Describe {
        QString operator()(const UnsupportedFormat& e) const {
            return DomainText::localizedFormat(QStringLiteral("error.import.unsupportedFormat"), e.format);
        }
        QString operator()(const ConversionFailed& e) const {
            return DomainText::localizedFormat(QStringLiteral("error.import.conversionFailed"), e.reason);
        }
        QString operator()(const FileNotFound&) const { return text("error.import.fileNotFound"); }
        QString operator()(const CorruptedFile&) const { return text("error.import.corruptedFile"); }
        QString operator()(const EmptyPresentation&) const { return text("error.import.emptyPresentation"); }
        QString operator()(const Cancelled&) const { return text("error.import.cancelled"); }
        static QString text(const char* key) { return DomainText::localizedNonisolated(QString::fromLatin1(key)); }
    };
    return std::visit(Describe{}, m_case);
}

std::optional<QString> ImportError::recoverySuggestion() const {
    const char* key = nullptr;
    if (std::holds_alternative<UnsupportedFormat>(m_case) || std::holds_alternative<ConversionFailed>(m_case))
        key = "error.recovery.exportPDF";
    else if (std::holds_alternative<FileNotFound>(m_case)) key = "error.recovery.checkFile";
    else if (std::holds_alternative<CorruptedFile>(m_case)) key = "error.recovery.reexport";
    else if (std::holds_alternative<EmptyPresentation>(m_case)) key = "error.recovery.addSlide";
    if (!key) return std::nullopt;
    return DomainText::localizedNonisolated(QString::fromLatin1(key));
}

}  // namespace tamvelo
