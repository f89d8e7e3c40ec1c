#include <gtest/gtest.h>

#include "Platform/ChaChaPolyCipher.h"
#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"

using namespace tamvelo;

// RFC 8439, section 2.8.2; the empty message's box from Python's cryptography package.
namespace {
SymmetricKey rfcKey() {
    QByteArray key(32, '\0');
    for (int i = 0; i < 32; ++i) key[i] = char(0x80 + i);
    return SymmetricKey(key);
}
const QByteArray rfcNonce = QByteArray::fromHex("070000004041424344454647");
const QByteArray rfcAad = QByteArray::fromHex("50515253c0c1c2c3c4c5c6c7");
const QByteArray rfcPlaintext = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                                "future, sunscreen would be it.";
const QByteArray rfcBox = rfcNonce + QByteArray::fromHex(
    "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b1a71de0a9e06"
    "0b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d265"
    "86cec64b61161ae10b594f09e26a7e902ecbd0600691");

CryptoError::Kind openError(const ChaChaPolyCipher& cipher, const QByteArray& box, const QByteArray& aad) {
    try {
        cipher.openCombined(box, aad);
    } catch (const CryptoError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "opened";
    return CryptoError::Kind::Underlying;
}
}  // namespace

TEST(ChaChaPolyCipherTest, KnownAnswersAcrossManyMessagesOnOneSetup) {
    const ChaChaPolyCipher cipher(rfcKey());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cipher.sealCombined(rfcNonce, rfcPlaintext, rfcAad).toHex(), rfcBox.toHex());
        EXPECT_EQ(cipher.openCombined(rfcBox, rfcAad), rfcPlaintext);
        const QByteArray empty = cipher.sealCombined(QByteArray(12, '\0'), {}, {});
        EXPECT_EQ(empty.toHex(), "0000000000000000000000003ae5d3f2a376d317eaea5aef0215ba54");
        EXPECT_EQ(cipher.openCombined(empty, {}), QByteArray());
    }
    QByteArray reused(1000, 'x');
    cipher.sealCombined(rfcNonce, rfcPlaintext, rfcAad, reused);
    EXPECT_EQ(reused, rfcBox);
}

// A refused box leaves the setup usable: the next genuine box still opens.
TEST(ChaChaPolyCipherTest, RefusesTamperingAndRecovers) {
    const ChaChaPolyCipher cipher(rfcKey());
    for (const qsizetype at : {qsizetype(0), qsizetype(11), qsizetype(12), qsizetype(60), rfcBox.size() - 1}) {
        QByteArray bad = rfcBox;
        bad[at] = char(bad[at] ^ 0x01);
        EXPECT_EQ(openError(cipher, bad, rfcAad), CryptoError::Kind::AuthenticationFailure) << at;
        EXPECT_EQ(cipher.openCombined(rfcBox, rfcAad), rfcPlaintext);
    }
    EXPECT_EQ(openError(cipher, rfcBox, rfcAad.chopped(1)), CryptoError::Kind::AuthenticationFailure);
    EXPECT_EQ(openError(cipher, rfcBox.left(27), {}), CryptoError::Kind::IncorrectParameterSize);
    EXPECT_EQ(openError(ChaChaPolyCipher(SymmetricKey(QByteArray(32, '\x01'))), rfcBox, rfcAad),
              CryptoError::Kind::AuthenticationFailure);
    EXPECT_THROW(cipher.sealCombined(rfcNonce.left(11), rfcPlaintext, {}), CryptoError);
    EXPECT_THROW(ChaChaPolyCipher(SymmetricKey(QByteArray(16, '\0'))), CryptoError);
}
