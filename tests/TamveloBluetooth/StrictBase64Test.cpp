#include <gtest/gtest.h>

#include "TamveloBluetooth/StrictBase64.h"
#include "support/TestSupport.h"

using namespace tamvelo;
using Unit = StrictBase64::VectorUnit;

namespace {
QByteArray patterned(qsizetype length) {
    QByteArray out(length, '\0');
    for (qsizetype i = 0; i < length; ++i) out[i] = char((i * 7 + 3) & 0xFF);
    return out;
}

QByteArray encoded(QByteArrayView data, Unit unit) {
    QByteArray out("prefix");
    StrictBase64::append(out, data, unit);
    return out.sliced(6);
}

std::optional<QByteArray> decoded(QByteArrayView text, Unit unit) {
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
    EXPECT_EQ(encoded(patterned(100), unit),
              "AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO1dzj6vH4/wYNFBsiKTA3PkVMU1phaG92fYSLkpmgp661vMPK0djf5u30+wIJEBceJSwz"
              "OkFIT1ZdZGtyeYCHjpWco6qxuA==");
    QByteArray counting(90, '\0');
    for (int i = 0; i < 90; ++i) counting[i] = char(i);
    EXPECT_EQ(encoded(counting, unit).left(120),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZ");
    EXPECT_EQ(decoded("AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO1dzj6vH4/wYNFBsiKTA3PkVMU1phaG92fYSLkpmgp661vMPK0djf5u30+"
                      "wIJEBceJSwzOkFIT1ZdZGtyeYCHjpWco6qxuA==",
                      unit),
              patterned(100));
    EXPECT_EQ(encoded({}, unit), "");
    EXPECT_EQ(decoded("", unit), QByteArray());
}

// Every length across the block sizes and tails, against Qt's own Base64.
TEST_P(StrictBase64Test, AgreesWithQtForEveryLength) {
    const Unit unit = GetParam().unit;
    for (qsizetype length = 0; length <= 300; ++length) {
        const QByteArray data = patterned(length);
        const QByteArray text = data.toBase64();
        ASSERT_EQ(encoded(data, unit), text) << length;
        ASSERT_EQ(decoded(text, unit), data) << length;
    }
}

// One character outside the alphabet anywhere in a long text, in a vector block or the tail.
TEST_P(StrictBase64Test, RefusesAForeignCharacterAtEveryPosition) {
    const Unit unit = GetParam().unit;
    const QByteArray text = patterned(150).toBase64();  // 200 characters, no padding
    for (const char foreign : {'-', '_', '=', ' ', '\0', '\x80', '\xff', '.', '@', '[', '`', '{', ':'}) {
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (foreign == '=' && at == text.size() - 1) continue;  // that is one padding character
            QByteArray bad = text;
            bad[at] = foreign;
            ASSERT_EQ(decoded(bad, unit), std::nullopt) << at << " " << int(foreign);
        }
    }
}

TEST_P(StrictBase64Test, PaddingRules) {
    const Unit unit = GetParam().unit;
    EXPECT_EQ(decoded("AA==", unit), QByteArray(1, '\0'));
    EXPECT_EQ(decoded("AAE=", unit), QByteArray("\x00\x01", 2));
    EXPECT_EQ(decoded("AB==", unit), QByteArray(1, '\0'));  // unused low bits are ignored
    EXPECT_EQ(decoded("A===", unit), std::nullopt);
    EXPECT_EQ(decoded("====", unit), std::nullopt);
    EXPECT_EQ(decoded("AA=A", unit), std::nullopt);
    EXPECT_EQ(decoded("AA==AAAA", unit), std::nullopt);
    EXPECT_EQ(decoded("AAA", unit), std::nullopt);
    EXPECT_EQ(decoded("AAAAA", unit), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Units, StrictBase64Test,
                         ::testing::Values(UnitCase{"plain", Unit::none}, UnitCase{"avx2", Unit::avx2},
                                           UnitCase{"avx512vbmi", Unit::avx512vbmi}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef TAMVELO_BASE64_PLAIN_ONLY
// The build other processors get: no vector unit, and one asked for anyway takes the plain path.
TEST(StrictBase64PlainBuild, HasOnlyThePlainPath) {
    EXPECT_EQ(StrictBase64::bestVectorUnit(), Unit::none);
    const QByteArray data = patterned(200);
    EXPECT_EQ(encoded(data, Unit::avx512vbmi), data.toBase64());
    EXPECT_EQ(decoded(data.toBase64(), Unit::avx2), data);
}
#endif
