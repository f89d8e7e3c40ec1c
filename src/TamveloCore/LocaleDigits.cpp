#include "TamveloCore/LocaleDigits.h"

#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationManager.h"

#include <unicode/uloc.h>
#include <unicode/unumsys.h>

#include <array>
#include <memory>

namespace tamvelo::LocaleDigits {

namespace {

struct NumberingSystemCloser {
    void operator()(UNumberingSystem* system) const { unumsys_close(system); }
};

// The ten digits of the language's default numbering system, zero first; empty for ASCII
// digits, an unknown language or a system that is no plain decimal one.
QList<uint> digitsOf(const QString& language) {
    // Language codes are BCP 47 tags ("zh-Hant"); ICU wants its own locale ids ("zh_Hant").
    std::array<char, ULOC_FULLNAME_CAPACITY> localeId{};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(language.toLatin1().constData(), localeId.data(), int32_t(localeId.size()), nullptr, &status);
    if (U_FAILURE(status)) return {};
    std::unique_ptr<UNumberingSystem, NumberingSystemCloser> system(unumsys_open(localeId.data(), &status));
    if (U_FAILURE(status) || !system || unumsys_isAlgorithmic(system.get()) || unumsys_getRadix(system.get()) != 10)
        return {};
    std::array<char16_t, 64> description{};
    const int32_t length = unumsys_getDescription(system.get(), description.data(), int32_t(description.size()), &status);
    if (U_FAILURE(status)) return {};
    const QList<uint> digits = QString::fromUtf16(description.data(), length).toUcs4();
    if (digits.size() != 10 || digits.front() == uint('0')) return {};
    return digits;
}

}  // namespace

QString apply(const QString& text) { return apply(text, LocalizationManager::shared().currentLocale()); }

QString apply(const QString& text, const QString& language) {
    const QList<uint> digits = digitsOf(language);
    if (digits.isEmpty()) return text;
    QList<uint> written = text.toUcs4();
    for (uint& character : written)
        if (character >= '0' && character <= '9') character = digits[character - '0'];
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(written.constData()), written.size());
}

QString count(const QString& key, qint64 count) { return apply(L10n::localized(key, {count})); }

}  // namespace tamvelo::LocaleDigits
