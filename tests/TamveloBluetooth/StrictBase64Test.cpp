#include <gtest/gtest.h>

#include "TamveloBluetooth/StrictBase64.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using Unit = StrictBase64::VectorUnit;

namespace {
QByteArray patternedBytes(qsizetype length) {
    QByteArray out(length, '\0');
    for (qsizetype i = 0; i < length; ++i) out[i] = char((i * 7 + 3) & 0xFF);
    return out;
}

QByteArray base64Encoded(QByteArrayView data, Unit unit) {
    QByteArray out("prefix");
    StrictBase64::append(out, data, unit);
    return out.sliced(6);
}

std::optional<QByteArray> base64Decoded(QByteArrayView text, Unit unit) {
    QByteArray out("stale bytes from an earlier message");
    if (!StrictBase64::decode(text, out, unit)) return std::nullopt;
    return out;
}
}  // namespace

struct UnitCase {
    const char* name;
    Unit unit;
};
TAMVELO_PRINT_CASE_BY_NAME(UnitCase)

class StrictBase64Test : public ::testing::TestWithParam<UnitCase> {
protected:
    void SetUp() override {
        if (GetParam().unit > StrictBase64::bestVectorUnit()) GTEST_SKIP() << "not on this processor";
    }
};

// Expected texts from Python's base64.b64encode.
TEST_P(StrictBase64Test, KnownTexts) {
    const Unit unit = GetParam().unit;
    EXPECT_EQ(base64Encoded(patternedBytes(100), unit),
              "AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO1dzj6vH4/wYNFBsiKTA3PkVMU1phaG92fYSLkpmgp661vMPK0djf5u30+wIJEBceJSwz"
              "OkFIT1ZdZGtyeYCHjpWco6qxuA==");
    QByteArray counting(90, '\0');
    for (int i = 0; i < 90; ++i) counting[i] = char(i);
    EXPECT_EQ(base64Encoded(counting, unit).left(120),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZ");
    EXPECT_EQ(base64Decoded("AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO1dzj6vH4/wYNFBsiKTA3PkVMU1phaG92fYSLkpmgp661vMPK0djf5u30+"
                      "wIJEBceJSwzOkFIT1ZdZGtyeYCHjpWco6qxuA==",
                      unit),
              patternedBytes(100));
    EXPECT_EQ(base64Encoded({}, unit), "");
    EXPECT_EQ(base64Decoded("", unit), QByteArray());
}

// Every length across the block sizes and tails, against Qt's own Base64.
TEST_P(StrictBase64Test, AgreesWithQtForEveryLength) {
    const Unit unit = GetParam().unit;
    for (qsizetype length = 0; length <= 300; ++length) {
        const QByteArray data = patternedBytes(length);
        const QByteArray text = data.toBase64();
        ASSERT_EQ(base64Encoded(data, unit), text) << length;
        ASSERT_EQ(base64Decoded(text, unit), data) << length;
    }
}

// One character outside the alphabet anywhere in a long text, in a vector block or the tail.
TEST_P(StrictBase64Test, RefusesAForeignCharacterAtEveryPosition) {
    const Unit unit = GetParam().unit;
    const QByteArray text = patternedBytes(150).toBase64();  // 200 characters, no padding
    for (const char foreign : {'-', '_', '=', ' ', '\0', '\x80', '\xff', '.', '@', '[', '`', '{', ':'}) {
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (foreign == '=' && at == text.size() - 1) continue;  // that is one padding character
            QByteArray bad = text;
            bad[at] = foreign;
            ASSERT_EQ(base64Decoded(bad, unit), std::nullopt) << at << " " << int(foreign);
        }
    }
}

TEST_P(StrictBase64Test, PaddingRules) {
    const Unit unit = GetParam().unit;
    EXPECT_EQ(base64Decoded("AA==", unit), QByteArray(1, '\0'));
    EXPECT_EQ(base64Decoded("AAE=", unit), QByteArray("\x00\x01", 2));
    EXPECT_EQ(base64Decoded("AB==", unit), QByteArray(1, '\0'));  // unused low bits are ignored
    EXPECT_EQ(base64Decoded("A===", unit), std::nullopt);
    EXPECT_EQ(base64Decoded("====", unit), std::nullopt);
    EXPECT_EQ(base64Decoded("AA=A", unit), std::nullopt);
    EXPECT_EQ(base64Decoded("AA==AAAA", unit), std::nullopt);
    EXPECT_EQ(base64Decoded("AAA", unit), std::nullopt);
    EXPECT_EQ(base64Decoded("AAAAA", unit), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Units, StrictBase64Test,
                         ::testing::Values(UnitCase{"plain", Unit::none}, UnitCase{"avx2", Unit::avx2},
                                           UnitCase{"avx512vbmi", Unit::avx512vbmi}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef TAMVELO_BASE64_PLAIN_ONLY
// The build other processors get: no vector unit, and one asked for anyway takes the plain path.
TEST(StrictBase64PlainBuild, HasOnlyThePlainPath) {
    EXPECT_EQ(StrictBase64::bestVectorUnit(), Unit::none);
    const QByteArray data = patternedBytes(200);
    EXPECT_EQ(base64Encoded(data, Unit::avx512vbmi), data.toBase64());
    EXPECT_EQ(base64Decoded(data.toBase64(), Unit::avx2), data);
}
#endif
