#include "TamveloCore/TamveloBLE.h"

#include "TamveloCore/GraphemeText.h"

namespace tamvelo::TamveloBLE {

namespace {
const QString& namePrefix() {
    static const QString prefix = QString::fromLatin1(baseLocalName) + QLatin1Char('-');
    return prefix;
}

// ASCII and full-width forms of 0-9, a-f and A-F, as the platform's hexadecimal-digit test.
bool isHexDigit(const QString& character) {
    if (character.size() != 1) return false;
    const char16_t c = character.at(0).unicode();
    const auto in = [c](char16_t low, char16_t high) { return c >= low && c <= high; };
    return in(u'0', u'9') || in(u'a', u'f') || in(u'A', u'F') || in(0xFF10, 0xFF19) || in(0xFF21, 0xFF26) ||
           in(0xFF41, 0xFF46);
}
}  // namespace

QList<QUuid> allCharacteristics() {
    return {Characteristic::auth, Characteristic::command, Characteristic::state, Characteristic::notes};
}

QList<QUuid> authenticatedCharacteristics() {
    return {Characteristic::command, Characteristic::state, Characteristic::notes};
}

QString localName(const QString& userIdHash) { return namePrefix() + userIdHash; }

std::optional<QString> userIdHash(const std::optional<QString>& name) {
    if (!name || !name->startsWith(namePrefix(), Qt::CaseSensitive)) return std::nullopt;
    const QString rest = name->mid(namePrefix().size());
    if (graphemeCount(rest) != 6) return std::nullopt;
    // Six graphemes that are each one hexadecimal digit means six single code units.
    if (rest.size() != 6) return std::nullopt;
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (!isHexDigit(rest.mid(i, 1))) return std::nullopt;
    return rest.toLower();
}

bool isUserIdHashText(const QString& text) {
    if (text.size() != 6) return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

bool isQrNonceText(const QString& text) {
    if (text.size() != Security::qrNonceEncodedLength) return false;
    for (QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_'))
            return false;
    return true;
}

}  // namespace tamvelo::TamveloBLE
