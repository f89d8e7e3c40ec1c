#pragma once
// Six-digit pairing codes from the secure random source, and the reading of codes a user
// typed, possibly in another digit script. No state; any thread.
#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

namespace tamvelo::RemoteControlCodeGenerator {

inline constexpr int codeLength = 6;

class CodeError final : public Error {
public:
    enum class Kind { randomFailure };
    static CodeError randomFailure(qint32 status) { return CodeError(status); }
    Kind kind() const { return Kind::randomFailure; }
    // The status the random source reported; -1 where it gives none of its own.
    qint32 status() const { return m_status; }
    QString localizedDescription() const override;

private:
    explicit CodeError(qint32 status) : m_status(status) {}
    qint32 m_status;
};

// Gives `count` bytes or throws; the default is the system's secure generator.
using RandomSource = std::function<QByteArray(qsizetype count)>;

// Exactly six ASCII digits, every code equally likely. Throws CodeError when the source fails.
QString generate();
QString generate(const RandomSource& randomBytes);
// The ASCII digits of the decimal digits in `input` (ASCII, Arabic-Indic, Extended
// Arabic-Indic, Bengali, Devanagari, Thai), in order; everything else is dropped.
QString normalize(QStringView input);
// Exactly six characters, each "0" to "9".
bool isValid(QStringView code);

}  // namespace tamvelo::RemoteControlCodeGenerator
