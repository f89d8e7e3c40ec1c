#include <gtest/gtest.h>

#include "TamveloCore/L10n.h"

#include "Platform/JSONCoding.h"
#include "TamveloCore/BLEConnectionState.h"
#include "TamveloCore/DiscoveredDevice.h"
#include "TamveloCore/PairingAccessLevel.h"
#include "TamveloCore/TamveloBLE.h"
#include "support/TestSupport.h"

using namespace tamvelo;

TEST(TamveloBLE, IdentifiersShareTheirFirstFifteenBytes) {
    EXPECT_EQ(TamveloBLE::serviceUUID, QUuid(QStringLiteral("7E4F2A10-B8C3-4D91-A6E5-9F3B1C8D2A00")));
    EXPECT_EQ(TamveloBLE::Characteristic::auth, QUuid(QStringLiteral("7E4F2A10-B8C3-4D91-A6E5-9F3B1C8D2A40")));
    EXPECT_EQ(TamveloBLE::Characteristic::notes, QUuid(QStringLiteral("7E4F2A10-B8C3-4D91-A6E5-9F3B1C8D2A43")));
    const QList<QUuid> all = TamveloBLE::allCharacteristics();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0], TamveloBLE::Characteristic::auth);
    EXPECT_EQ(all[1], TamveloBLE::Characteristic::command);
    EXPECT_EQ(all[2], TamveloBLE::Characteristic::state);
    EXPECT_EQ(all[3], TamveloBLE::Characteristic::notes);
    const QList<QUuid> sealed = TamveloBLE::authenticatedCharacteristics();
    ASSERT_EQ(sealed.size(), 3);
    EXPECT_EQ(sealed[0], TamveloBLE::Characteristic::command);
}

TEST(TamveloBLE, PermissionsNeverAskForLinkEncryption) {
    // Encryption-required and authentication-required permission bits are 0x04 and 0x08.
    for (std::uint8_t p : {TamveloBLE::SecureProperties::writePermissions, TamveloBLE::SecureProperties::readPermissions,
                           TamveloBLE::SecureProperties::notifyPermissions, TamveloBLE::SecureProperties::authPermissions})
        EXPECT_EQ(p & 0x0C, 0);
    EXPECT_EQ(TamveloBLE::SecureProperties::authProperties, 0x08 | 0x10 | 0x20);
    EXPECT_EQ(TamveloBLE::SecureProperties::writeOnly, 0x08 | 0x04);
}

struct LocalNameCase {
    const char* name;
    std::optional<QString> localName;
    std::optional<QString> hash;
};
TAMVELO_PRINT_CASE_BY_NAME(LocalNameCase)
class LocalNameTest : public testing::TestWithParam<LocalNameCase> {};

TEST_P(LocalNameTest, ParsesTheAccountHash) {
    EXPECT_EQ(TamveloBLE::userIdHash(GetParam().localName), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    TamveloBLE, LocalNameTest,
    testing::Values(LocalNameCase{"upper_case_hex", QStringLiteral("Tamvelo-A1B2C3"), QStringLiteral("a1b2c3")},
                    LocalNameCase{"seven_digits", QStringLiteral("Tamvelo-A1B2C3D"), std::nullopt},
                    LocalNameCase{"five_digits", QStringLiteral("Tamvelo-A1B2C"), std::nullopt},
                    LocalNameCase{"not_hex", QStringLiteral("Tamvelo-a1b2cg"), std::nullopt},
                    LocalNameCase{"lower_case_prefix", QStringLiteral("tamvelo-a1b2c3"), std::nullopt},
                    LocalNameCase{"prefix_alone", QStringLiteral("Tamvelo-"), std::nullopt},
                    LocalNameCase{"no_name", std::nullopt, std::nullopt},
                    LocalNameCase{"full_width_digits", QString::fromUtf8("Tamvelo-\xEF\xBC\xA1" "1b2c3"),
                                  QString::fromUtf8("\xEF\xBD\x81" "1b2c3")},
                    LocalNameCase{"combining_mark_counts_once", QString::fromUtf8("Tamvelo-a1b2c\xCC\x81" "3"),
                                  std::nullopt}),
    testing::PrintToStringParamName());

TEST(TamveloBLE, LocalNameRoundTrip) {
    EXPECT_EQ(TamveloBLE::localName(QStringLiteral("6d894a")), QStringLiteral("Tamvelo-6d894a"));
    EXPECT_EQ(TamveloBLE::localName(QString()), QStringLiteral("Tamvelo-"));
    EXPECT_EQ(TamveloBLE::userIdHash(TamveloBLE::localName(QString())), std::nullopt);
}

struct RssiCase {
    const char* name;
    std::int64_t rssi;
    DiscoveredDevice::SignalStrength strength;
};
TAMVELO_PRINT_CASE_BY_NAME(RssiCase)
class SignalStrengthTest : public testing::TestWithParam<RssiCase> {};

TEST_P(SignalStrengthTest, MapsRanges) {
    DiscoveredDevice device;
    device.rssi = GetParam().rssi;
    EXPECT_EQ(device.signalStrength(), GetParam().strength);
}

using S = DiscoveredDevice::SignalStrength;
INSTANTIATE_TEST_SUITE_P(DiscoveredDevice, SignalStrengthTest,
                         testing::Values(RssiCase{"zero", 0, S::excellent}, RssiCase{"m50", -50, S::excellent},
                                         RssiCase{"m51", -51, S::good}, RssiCase{"m65", -65, S::good},
                                         RssiCase{"m66", -66, S::fair}, RssiCase{"m80", -80, S::fair},
                                         RssiCase{"m81", -81, S::poor}, RssiCase{"plus1", 1, S::poor},
                                         RssiCase{"plus127", 127, S::poor}),
                         testing::PrintToStringParamName());

TEST(DiscoveredDevice, EqualByIdentifierAndMatchesOnlyItsHash) {
    const QUuid id = QUuid::createUuid();
    DiscoveredDevice a{id, nullptr, QStringLiteral("A"), -40, QDateTime::currentDateTimeUtc(), std::nullopt};
    DiscoveredDevice b{id, nullptr, QStringLiteral("B"), -90, QDateTime(), QStringLiteral("abcdef")};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.matchesUser(QString()));
    EXPECT_FALSE(a.matchesUser(QStringLiteral("abcdef")));
    EXPECT_TRUE(b.matchesUser(QStringLiteral("abcdef")));
    EXPECT_FALSE(b.matchesUser(QStringLiteral("ABCDEF")));
    EXPECT_EQ(icon(S::fair), QStringLiteral("wifi.exclamationmark"));
    EXPECT_EQ(bars(S::excellent), 4);
    EXPECT_EQ(bars(S::poor), 1);
}

TEST(BLEConnectionState, PredicatesTextsAndEquality) {
    using K = BLEConnectionState::Kind;
    EXPECT_EQ(BLEConnectionState(K::connecting), BLEConnectionState(K::connecting));
    EXPECT_NE(BLEConnectionState::authFailed(QStringLiteral("a")), BLEConnectionState::authFailed(QStringLiteral("b")));
    EXPECT_NE(BLEConnectionState::authFailed(QStringLiteral("a")), BLEConnectionState::error(QStringLiteral("a")));
    EXPECT_FALSE(BLEConnectionState(K::connecting).isConnected());
    EXPECT_TRUE(BLEConnectionState(K::connected).isConnected());
    EXPECT_TRUE(BLEConnectionState(K::ready).isAuthenticated());
    EXPECT_FALSE(BLEConnectionState(K::authenticating).isAuthenticated());
    EXPECT_TRUE(BLEConnectionState(K::awaitingGuestCodeEntry).requiresUserAction());
    EXPECT_FALSE(BLEConnectionState::authFailed(QStringLiteral("x")).isConnected());
    EXPECT_EQ(BLEConnectionState(K::awaitingPairingConfirmation).statusText(),
              L10n::localizedNonisolated(QStringLiteral("connection.status.connecting")));
    EXPECT_EQ(BLEConnectionState(K::authenticated).statusIcon(), QStringLiteral("checkmark.shield.fill"));
    EXPECT_EQ(BLEConnectionState::error(QStringLiteral("x")).statusIcon(), QStringLiteral("exclamationmark.triangle.fill"));
}

TEST(PairingAccessLevel, RawValuesIconsAndCoding) {
    EXPECT_EQ(json::fromRawValue<PairingAccessLevel>(u"myFriends"), PairingAccessLevel::myFriends);
    EXPECT_EQ(json::fromRawValue<PairingAccessLevel>(u"MyFriends"), std::nullopt);
    EXPECT_EQ(json::platformJSONDecoder().decode<PairingAccessLevel>("\"myFriends\""), PairingAccessLevel::myFriends);
    EXPECT_THROW(json::platformJSONDecoder().decode<PairingAccessLevel>("\"MyFriends\""), json::DecodingError);
    EXPECT_EQ(json::platformJSONEncoder().encode(PairingAccessLevel::specificUsers), QByteArray("\"specificUsers\""));
    EXPECT_EQ(displayName(PairingAccessLevel::specificUsers), L10n::localizedNonisolated(QStringLiteral("pairing.access.specific")));
    EXPECT_EQ(icon(PairingAccessLevel::myFriends), QStringLiteral("person.2.fill"));
    EXPECT_EQ(allPairingAccessLevels().size(), 3);
}
