#include "TamveloServices/RemoteControlCodeGenerator.h"

#include "Platform/Crypto.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace tamvelo::RemoteControlCodeGenerator {

namespace {

constexpr quint32 kCodeSpace = 1'000'000;
// The largest multiple of the code space below 2^32: values from here up would favour the
// low codes, so they are drawn again.
constexpr quint32 kRejectFrom = 4'294u * kCodeSpace;

constexpr std::array<char32_t, 6> kDigitZeros = {
    U'\u0030',  // ASCII
    U'\u0660',  // Arabic-Indic
    U'\u06F0',  // Extended Arabic-Indic
    U'\u09E6',  // Bengali
    U'\u0966',  // Devanagari
    U'\u0E50',  // Thai
};

quint32 drawWord(const RandomSource& randomBytes) {
    QByteArray bytes;
    try {
        bytes = randomBytes(4);
    } catch (const CryptoError&) {
        throw CodeError::randomFailure(-1);
    }
    if (bytes.size() != 4) throw CodeError::randomFailure(-1);
    return qFromLittleEndian<quint32>(bytes.constData());
}

}  // namespace

QString CodeError::localizedDescription() const {
    return QStringLiteral("The secure random source failed (status %1).").arg(m_status);
}

QString generate() {
    return generate([](qsizetype count) { return Crypto::randomBytes(count); });
}

QString generate(const RandomSource& randomBytes) {
    quint32 value = drawWord(randomBytes);
    while (value >= kRejectFrom) value = drawWord(randomBytes);
    return QStringLiteral("%1").arg(value % kCodeSpace, codeLength, 10, QLatin1Char('0'));
}

QString normalize(QStringView input) {
    QString digits;
    for (const uint scalar : input.toUcs4()) {
        for (const char32_t zero : kDigitZeros) {
            if (scalar >= zero && scalar <= zero + 9) {
                digits.append(QLatin1Char(char('0' + (scalar - zero))));
                break;
            }
        }
    }
    return digits;
}

bool isValid(QStringView code) {
    if (code.size() != codeLength) return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace tamvelo::RemoteControlCodeGenerator
