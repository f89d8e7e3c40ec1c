// The cache's sealed boxes: layout, fresh nonces, tamper and wrong-key detection, and HKDF.
#include "Platform/Crypto.h"
#include "TamveloServices/CacheEncryptionCore.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

SymmetricKey fixedKey(char fill) { return SymmetricKey(QByteArray(32, fill)); }

CacheEncryptionError openFailure(const QByteArray& box, const SymmetricKey& key) {
    try {
        CacheEncryptionCore::open(box, key);
    } catch (CacheEncryptionError error) {
        return error;
    }
    ADD_FAILURE() << "opened";
    return CacheEncryptionError::malformedCiphertext;
}

TEST(CacheEncryptionCore, RoundTripsWithFreshNoncesAndTheDocumentedLayout) {
    const SymmetricKey key = fixedKey('k');
    for (const QByteArray& plain : {QByteArray(), QByteArray("x"), QByteArray(100000, 'p')}) {
        const QByteArray a = CacheEncryptionCore::seal(plain, key);
        const QByteArray b = CacheEncryptionCore::seal(plain, key);
        EXPECT_EQ(a.size(), plain.size() + 28);
        EXPECT_NE(a, b);
        EXPECT_EQ(CacheEncryptionCore::open(a, key), plain);
        EXPECT_EQ(CacheEncryptionCore::open(b, key), plain);
        // Standard combined form: the box opens with the plain AES-GCM primitive too.
        EXPECT_EQ(Crypto::aesGcmOpen(key, SealedBox::fromCombined(a)), plain);
    }
}

TEST(CacheEncryptionCore, EveryFlippedBitAndWrongKeyFailAuthentication) {
    const SymmetricKey key = fixedKey('k');
    const QByteArray box = CacheEncryptionCore::seal("slide bytes", key);
    for (qsizetype i = 0; i < box.size(); ++i) {
        QByteArray tampered = box;
        tampered[i] = char(tampered[i] ^ 0x01);
        EXPECT_EQ(openFailure(tampered, key), CacheEncryptionError::authenticationFailed) << "byte " << i;
    }
    EXPECT_EQ(openFailure(box, fixedKey('w')), CacheEncryptionError::authenticationFailed);
    EXPECT_EQ(openFailure(box, SymmetricKey(QByteArray(7, 'k'))), CacheEncryptionError::authenticationFailed);
    EXPECT_EQ(openFailure(QByteArray(27, '\0'), key), CacheEncryptionError::malformedCiphertext);
    EXPECT_EQ(openFailure(QByteArray(28, '\0'), key), CacheEncryptionError::authenticationFailed);
    EXPECT_ANY_THROW(CacheEncryptionCore::seal("x", SymmetricKey(QByteArray(7, 'k'))));
}

TEST(CacheEncryptionCore, DeriveKeyIsHkdfSha256) {
    // RFC 5869 test case 1, first 32 bytes of the output.
    const QByteArray ikm(22, '\x0b');
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c");
    const QByteArray info = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9");
    const SymmetricKey key = CacheEncryptionCore::deriveKey(ikm, salt, info);
    EXPECT_EQ(key.bytes().toHex(), QByteArray("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"));
    EXPECT_TRUE(CacheEncryptionCore::deriveKey(ikm, salt, info) == key);
}

}  // namespace
}  // namespace tamvelo
