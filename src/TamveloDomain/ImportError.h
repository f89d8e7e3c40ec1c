#pragma once
// Why an import into the built-in viewer failed, with localised texts.
#include "Platform/Error.h"

#include <QString>
#include <optional>
#include <variant>

namespace tamvelo {

class ImportError final : public Error {
public:
    struct UnsupportedFormat { QString format; friend bool operator==(const UnsupportedFormat&, const UnsupportedFormat&) = default; };
    struct ConversionFailed { QString reason; friend bool operator==(const ConversionFailed&, const ConversionFailed&) = default; };
    struct FileNotFound { friend bool operator==(const FileNotFound&, const FileNotFound&) = default; };
    struct CorruptedFile { friend bool operator==(const CorruptedFile&, const CorruptedFile&) = default; };
    struct EmptyPresentation { friend bool operator==(const EmptyPresentation&, const EmptyPresentation&) = default; };
    struct Cancelled { friend bool operator==(const Cancelled&, const Cancelled&) = default; };
    using Case = std::variant<UnsupportedFormat, ConversionFailed, FileNotFound, CorruptedFile, EmptyPresentation, Cancelled>;

    explicit ImportError(Case value) : m_case(std::move(value)) {}
    const Case& value() const { return m_case; }

    QString errorDescription() const;
    std::optional<QString> recoverySuggestion() const;
    QString localizedDescription() const override { return errorDescription(); }

    friend bool operator==(const ImportError& a, const ImportError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

}  // namespace tamvelo
