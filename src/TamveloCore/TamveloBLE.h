#pragma once
// The shared vocabulary of the Bluetooth LE remote-control link: the GATT service and its
// characteristics, their property and permission bits, handshake limits and lifetimes, the
// error codes the Mac sends, timings, and the advertised-name rule. Both the Mac's peripheral
// and the controller role read these; nothing here has state.
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace tamvelo::TamveloBLE {

// All five identifiers share their first 15 bytes and differ in the last one.
inline constexpr QUuid serviceUUID{0x7E4F2A10, 0xB8C3, 0x4D91, 0xA6, 0xE5, 0x9F, 0x3B, 0x1C, 0x8D, 0x2A, 0x00};

namespace Characteristic {
inline constexpr QUuid auth{0x7E4F2A10, 0xB8C3, 0x4D91, 0xA6, 0xE5, 0x9F, 0x3B, 0x1C, 0x8D, 0x2A, 0x40};
inline constexpr QUuid command{0x7E4F2A10, 0xB8C3, 0x4D91, 0xA6, 0xE5, 0x9F, 0x3B, 0x1C, 0x8D, 0x2A, 0x41};
inline constexpr QUuid state{0x7E4F2A10, 0xB8C3, 0x4D91, 0xA6, 0xE5, 0x9F, 0x3B, 0x1C, 0x8D, 0x2A, 0x42};
inline constexpr QUuid notes{0x7E4F2A10, 0xB8C3, 0x4D91, 0xA6, 0xE5, 0x9F, 0x3B, 0x1C, 0x8D, 0x2A, 0x43};
}  // namespace Characteristic

// GATT bit sets: properties read 0x02, writeWithoutResponse 0x04, write 0x08, notify 0x10,
// indicate 0x20; permissions readable 0x01, writeable 0x02. No encryption-required or
// authentication-required bit is ever set: the link's security lives in the application layer.
namespace SecureProperties {
inline constexpr std::uint8_t writeOnly = 0x0C;
inline constexpr std::uint8_t writePermissions = 0x02;
inline constexpr std::uint8_t readOnly = 0x02;
inline constexpr std::uint8_t readPermissions = 0x01;
inline constexpr std::uint8_t notify = 0x10;
inline constexpr std::uint8_t notifyPermissions = 0x00;
inline constexpr std::uint8_t authProperties = 0x38;
inline constexpr std::uint8_t authPermissions = 0x02;
}  // namespace SecureProperties

namespace Security {
inline constexpr bool useAppLayerAuth = true;
inline constexpr bool requireAccountAuth = true;
inline constexpr bool showPairingCode = true;
inline constexpr std::int64_t maxFailedAttempts = 3;
inline constexpr double blockDuration = 60.0;
inline constexpr double challengeValidityWindow = 30.0;
inline constexpr double authenticationRequestMaximumAge = 300.0;
inline constexpr double authenticationRequestFutureTolerance = 60.0;
inline constexpr std::int64_t challengeByteCount = 32;
inline constexpr std::int64_t signatureByteCount = 32;
inline constexpr std::int64_t clientNonceByteCount = 32;
inline constexpr std::int64_t pairingCodeLength = 6;
inline constexpr std::int64_t qrNonceEncodedLength = 22;
inline constexpr std::int64_t maximumDeviceNameUTF8Length = 256;
inline constexpr std::int64_t maximumAppVersionUTF8Length = 128;
inline constexpr double qrNonceValidityWindow = 90.0;
inline constexpr std::int64_t maximumActiveQRNonces = 4;
inline constexpr std::int64_t maxGuestConnections = 5;
inline constexpr std::int64_t maxTotalConnections = 6;
}  // namespace Security

namespace RemoteErrorCode {
inline constexpr std::int64_t controllerDisconnected = 4401;
inline constexpr std::int64_t sessionExpired = 4408;
}  // namespace RemoteErrorCode

inline constexpr const char* baseLocalName = "Tamvelo";
inline constexpr double connectionTimeout = 10.0;
inline constexpr double heartbeatInterval = 5.0;
inline constexpr double authTimeout = 30.0;
inline constexpr double deviceStalenessTimeout = 5.0;
inline constexpr double sessionExpiry = 14400.0;
inline constexpr std::int64_t defaultChunkSize = 182;
inline constexpr const char* centralRestoreIdentifier = "com.tamvelo.central";

// auth, command, state, notes.
QList<QUuid> allCharacteristics();
// command, state, notes: the characteristics that carry only sealed traffic.
QList<QUuid> authenticatedCharacteristics();

// "Tamvelo-" followed by the hash text unchanged.
QString localName(const QString& userIdHash);
// The six-hex-digit account hash of an advertised name, lower-cased; none when the name is
// missing or does not have exactly that form.
std::optional<QString> userIdHash(const std::optional<QString>& localName);
// The account hash a controller sends in its request: six lower-case ASCII hex digits.
bool isUserIdHashText(const QString& text);
// A QR nonce as sent: qrNonceEncodedLength characters of unpadded base64url.
bool isQrNonceText(const QString& text);

}  // namespace tamvelo::TamveloBLE
