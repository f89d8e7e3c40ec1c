#include "TamveloServices/RemoteControlCodeGenerator.h"

#include "Platform/Crypto.h"

#include <QtEndian>
#include <deque>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace tamvelo;
namespace Codes = tamvelo::RemoteControlCodeGenerator;

namespace {

QByteArray littleEndian(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Hands out the given draws in order and counts them.
struct ScriptedSource {
    std::deque<QByteArray> draws;
    int requests = 0;
    QByteArray operator()(qsizetype count) {
        ++requests;
        EXPECT_EQ(count, 4);
        if (draws.empty()) throw CryptoError(CryptoError::Kind::RandomUnavailable);
        QByteArray next = draws.front();
        draws.pop_front();
        return next;
    }
};

struct GenerateCase {
    const char* name;
    std::vector<QByteArray> draws;
    const char* code;
    int requests;
};
TAMVELO_PRINT_CASE_BY_NAME(GenerateCase)

class CodeGeneration : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(CodeGeneration, SixDigitsWithoutModuloBias) {
    const auto& c = GetParam();
    ScriptedSource source{{c.draws.begin(), c.draws.end()}};
    EXPECT_EQ(Codes::generate(std::ref(source)), QString::fromLatin1(c.code));
    EXPECT_EQ(source.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeGeneration,
    ::testing::Values(
        GenerateCase{"zeroPadded", {littleEndian(0)}, "000000", 1},
        GenerateCase{"smallValuePadded", {littleEndian(123)}, "000123", 1},
        GenerateCase{"allNines", {littleEndian(999'999)}, "999999", 1},
        GenerateCase{"wrapsAtAMillion", {littleEndian(1'000'000)}, "000000", 1},
        GenerateCase{"readsLittleEndian", {QByteArray::fromHex("01000000")}, "000001", 1},
        GenerateCase{"readsAllFourBytes", {QByteArray::fromHex("40420f01")}, "777216", 1},
        GenerateCase{"lastValueBelowTheLimit", {littleEndian(4'293'999'999u)}, "999999", 1},
        GenerateCase{"limitIsDrawnAgain", {littleEndian(4'294'000'000u), littleEndian(42)}, "000042", 2},
        GenerateCase{"topRangeDrawnUntilBelow",
                     {littleEndian(0xFFFFFFFFu), littleEndian(4'294'000'001u), littleEndian(7)},
                     "000007",
                     3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeGenerationFailure, RandomSourceFailureIsACodeError) {
    ScriptedSource failing;
    try {
        Codes::generate(std::ref(failing));
        FAIL() << "expected a CodeError";
    } catch (const Codes::CodeError& error) {
        EXPECT_EQ(error.kind(), Codes::CodeError::Kind::randomFailure);
        EXPECT_EQ(error.status(), -1);
    }
}

TEST(CodeGenerationFailure, ShortDrawIsACodeError) {
    ScriptedSource shortDraw{{QByteArray::fromHex("010203")}};
    EXPECT_THROW(Codes::generate(std::ref(shortDraw)), Codes::CodeError);
}

TEST(CodeGenerationFailure, FailureAfterARejectedDrawIsACodeError) {
    ScriptedSource source{{littleEndian(0xFFFFFFFFu)}};
    EXPECT_THROW(Codes::generate(std::ref(source)), Codes::CodeError);
    EXPECT_EQ(source.requests, 2);
}

TEST(CodeGenerationSystemSource, GivesValidCodes) {
    for (int i = 0; i < 100; ++i) {
        const QString code = Codes::generate();
        EXPECT_TRUE(Codes::isValid(code)) << code.toStdString();
    }
}

struct NormalizeCase {
    const char* name;
    QString input;
    const char* digits;
};
TAMVELO_PRINT_CASE_BY_NAME(NormalizeCase)

class CodeNormalization : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(CodeNormalization, KeepsDecimalDigitsAsAscii) {
    EXPECT_EQ(Codes::normalize(GetParam().input), QString::fromLatin1(GetParam().digits));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodeNormalization,
    ::testing::Values(
        NormalizeCase{"ascii", QStringLiteral("482913"), "482913"},
        NormalizeCase{"arabicIndicWithSpace", QStringLiteral("\u0664\u0668\u0662 \u0669\u0661\u0663"), "482913"},
        NormalizeCase{"hyphens", QStringLiteral("48-29-13"), "482913"},
        NormalizeCase{"noDigits", QStringLiteral("code: abc"), ""},
        NormalizeCase{"empty", QString(), ""},
        NormalizeCase{"extendedArabicIndic", QStringLiteral("\u06F9\u06F8\u06F7\u06F6\u06F5\u06F4"), "987654"},
        NormalizeCase{"bengali", QStringLiteral("\u09E6\u09E7\u09E8\u09E9\u09EA\u09EB\u09EC\u09ED\u09EE\u09EF"),
                      "0123456789"},
        NormalizeCase{"devanagari", QStringLiteral("\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F"),
                      "0123456789"},
        NormalizeCase{"thai", QStringLiteral("\u0E50\u0E51\u0E52\u0E53\u0E54\u0E55\u0E56\u0E57\u0E58\u0E59"),
                      "0123456789"},
        NormalizeCase{"mixedScripts", QStringLiteral("1\u0662\u06F3\u09EA\u096B\u0E56"), "123456"},
        NormalizeCase{"notCutToSix", QStringLiteral("12345678"), "12345678"},
        // Only the listed scripts count: fullwidth digits are dropped like any other character.
        NormalizeCase{"fullwidthDropped", QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), ""},
        NormalizeCase{"neighboursOfARunDropped", QStringLiteral("\u065F\u0660\u0669\u066A"), "09"},
        NormalizeCase{"digitBeyondTheBasicPlaneDropped", QStringLiteral("7\U0001D7CF8"), "78"},
        NormalizeCase{"loneSurrogateDropped", QString(QChar(0xD835)) + QStringLiteral("5"), "5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidityCase {
    const char* name;
    QString code;
    bool valid;
};
TAMVELO_PRINT_CASE_BY_NAME(ValidityCase)

class CodeValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(CodeValidity, ExactlySixAsciiDigits) { EXPECT_EQ(Codes::isValid(GetParam().code), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(
    Table, CodeValidity,
    ::testing::Values(ValidityCase{"sixZeros", QStringLiteral("000000"), true},
                      ValidityCase{"sixDigits", QStringLiteral("907153"), true},
                      ValidityCase{"five", QStringLiteral("12345"), false},
                      ValidityCase{"seven", QStringLiteral("1234567"), false},
                      ValidityCase{"letter", QStringLiteral("12a456"), false},
                      ValidityCase{"space", QStringLiteral("123 45"), false},
                      ValidityCase{"arabicIndic", QStringLiteral("\u0660\u0661\u0662\u0663\u0664\u0665"), false},
                      ValidityCase{"fullwidth", QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), false},
                      ValidityCase{"empty", QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
