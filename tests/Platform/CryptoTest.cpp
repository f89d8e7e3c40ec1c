#include "Platform/Crypto.h"
#include "Platform/SymmetricKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace tamvelo;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }
SymmetricKey keyOf(const char* hexText) { return SymmetricKey(hex(hexText)); }

TEST(CryptoTest, Sha256KnownAnswers) {
    EXPECT_EQ(Crypto::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::sha256("").toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

struct HmacCase {
    const char* name;
    QByteArray key;
    QByteArray message;
    const char* expectedHex;
};
TAMVELO_PRINT_CASE_BY_NAME(HmacCase)

class HmacTest : public testing::TestWithParam<HmacCase> {};

TEST_P(HmacTest, KnownAnswer) {
    const HmacCase& c = GetParam();
    EXPECT_EQ(Crypto::hmacSha256(SymmetricKey(c.key), c.message).toHex(), c.expectedHex);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, HmacTest,
    testing::Values(
        // RFC 4231 test cases 1 and 2.
        HmacCase{"rfc4231_case1", QByteArray(20, '\x0b'), "Hi There",
                 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        HmacCase{"rfc4231_case2", "Jefe", "what do ya want for nothing?",
                 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        HmacCase{"empty_key_and_message", QByteArray(), QByteArray(),
                 "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HkdfCase {
    const char* name;
    QByteArray inputKeyMaterial;
    QByteArray salt;
    QByteArray info;
    qsizetype length;
    const char* expectedHex;
};
TAMVELO_PRINT_CASE_BY_NAME(HkdfCase)

class HkdfTest : public testing::TestWithParam<HkdfCase> {};

TEST_P(HkdfTest, KnownAnswer) {
    const HkdfCase& c = GetParam();
    const SymmetricKey okm = Crypto::hkdfSha256(SymmetricKey(c.inputKeyMaterial), c.salt, c.info, c.length);
    EXPECT_EQ(okm.bytes().toHex(), c.expectedHex);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, HkdfTest,
    testing::Values(
        // RFC 5869 test cases 1 and 3 (the second one without salt and info).
        HkdfCase{"rfc5869_case1", QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"),
                 hex("f0f1f2f3f4f5f6f7f8f9"), 42,
                 "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        HkdfCase{"rfc5869_case3_no_salt_no_info", QByteArray(22, '\x0b'), QByteArray(), QByteArray(), 42,
                 "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CryptoTest, HkdfRefusesImpossibleLengths) {
    const SymmetricKey ikm(QByteArray(32, 'k'));
    EXPECT_EQ(Crypto::hkdfSha256(ikm, "salt", "info", 255 * 32).size(), 255 * 32);
    for (const qsizetype length : {qsizetype(0), qsizetype(-1), qsizetype(255 * 32 + 1)}) {
        try {
            Crypto::hkdfSha256(ikm, "salt", "info", length);
            ADD_FAILURE() << "length " << length << " accepted";
        } catch (const CryptoError& error) {
            EXPECT_EQ(error.kind(), CryptoError::Kind::IncorrectParameterSize);
        }
    }
}

enum class Aead { ChaChaPoly, AesGcm };

SealedBox seal(Aead aead, const SymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext,
               QByteArrayView aad) {
    return aead == Aead::ChaChaPoly ? Crypto::chaChaPolySeal(key, nonce, plaintext, aad)
                                    : Crypto::aesGcmSeal(key, nonce, plaintext, aad);
}

QByteArray open(Aead aead, const SymmetricKey& key, const SealedBox& box, QByteArrayView aad) {
    return aead == Aead::ChaChaPoly ? Crypto::chaChaPolyOpen(key, box, aad) : Crypto::aesGcmOpen(key, box, aad);
}

struct AeadVector {
    const char* name;
    Aead aead;
    const char* key;
    const char* nonce;
    QByteArray plaintext;
    const char* aad;
    const char* ciphertext;
    const char* tag;
};
TAMVELO_PRINT_CASE_BY_NAME(AeadVector)

class AeadVectorTest : public testing::TestWithParam<AeadVector> {};

TEST_P(AeadVectorTest, SealsAndOpensKnownAnswer) {
    const AeadVector& v = GetParam();
    const SymmetricKey key = keyOf(v.key);
    const SealedBox box = seal(v.aead, key, hex(v.nonce), v.plaintext, hex(v.aad));
    EXPECT_EQ(box.nonce.toHex(), v.nonce);
    EXPECT_EQ(box.ciphertext.toHex(), v.ciphertext);
    EXPECT_EQ(box.tag.toHex(), v.tag);
    EXPECT_EQ(open(v.aead, key, SealedBox{hex(v.nonce), hex(v.ciphertext), hex(v.tag)}, hex(v.aad)), v.plaintext);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, AeadVectorTest,
    testing::Values(
        // RFC 8439 section 2.8.2.
        AeadVector{"chachapoly_rfc8439_2_8_2", Aead::ChaChaPoly,
                   "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f", "070000004041424344454647",
                   "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
                   "sunscreen would be it.",
                   "50515253c0c1c2c3c4c5c6c7",
                   "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
                   "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
                   "3ff4def08e4b7a9de576d26586cec64b6116",
                   "1ae10b594f09e26a7e902ecbd0600691"},
        // AES-256 test cases 13, 14 and 16 of McGrew and Viega's GCM paper (the last with associated data).
        AeadVector{"aesgcm_256_case13_empty", Aead::AesGcm,
                   "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
                   QByteArray(), "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        AeadVector{"aesgcm_256_case14", Aead::AesGcm,
                   "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
                   QByteArray(16, '\0'), "", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        AeadVector{"aesgcm_256_case16_with_aad", Aead::AesGcm,
                   "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
                   hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
                       "49a6b525b16aedf5aa0de657ba637b39"),
                   "feedfacedeadbeeffeedfacedeadbeefabaddad2",
                   "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
                   "c5f61e6393ba7a0abcc9f662",
                   "76fc6ece0f4e1768cddf8853bb2d551b"}),
    [](const auto& info) { return std::string(info.param.name); });

// One genuine box, then one change to it (or to what opens it); every change must fail
// with the given kind and yield no bytes.
struct TamperCase {
    std::string name;
    Aead aead;
    std::function<void(SymmetricKey& key, SealedBox& box, QByteArray& aad)> change;
    CryptoError::Kind expected;
};
TAMVELO_PRINT_CASE_BY_NAME(TamperCase)

class AeadTamperTest : public testing::TestWithParam<TamperCase> {};

TEST_P(AeadTamperTest, FailsCleanly) {
    const TamperCase& c = GetParam();
    SymmetricKey key(QByteArray(32, '\x42'));
    QByteArray aad = QByteArray::fromHex("0000000000000007");
    SealedBox box = seal(c.aead, key, QByteArray(12, '\x01'), "a secret of some length", aad);
    ASSERT_EQ(open(c.aead, key, box, aad), "a secret of some length");

    c.change(key, box, aad);
    try {
        const QByteArray leaked = open(c.aead, key, box, aad);
        ADD_FAILURE() << "opened to " << leaked.toHex().toStdString();
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.kind(), c.expected);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

std::vector<TamperCase> tamperCases() {
    using K = CryptoError::Kind;
    std::vector<TamperCase> cases;
    for (const Aead aead : {Aead::ChaChaPoly, Aead::AesGcm}) {
        const std::string prefix = aead == Aead::ChaChaPoly ? "chachapoly_" : "aesgcm_";
        const auto add = [&](const char* name, auto change, K expected) {
            cases.push_back({prefix + name, aead, change, expected});
        };
        using Key = SymmetricKey;
        using Box = SealedBox;
        add("flipped_ciphertext_byte", [](Key&, Box& b, QByteArray&) { b.ciphertext[3] = char(b.ciphertext[3] ^ 1); },
            K::AuthenticationFailure);
        add("flipped_tag_byte", [](Key&, Box& b, QByteArray&) { b.tag[15] = char(b.tag[15] ^ 0x80); },
            K::AuthenticationFailure);
        add("changed_associated_data", [](Key&, Box&, QByteArray& aad) { aad[7] = '\x08'; }, K::AuthenticationFailure);
        add("missing_associated_data", [](Key&, Box&, QByteArray& aad) { aad.clear(); }, K::AuthenticationFailure);
        add("wrong_key", [](Key& k, Box&, QByteArray&) { k = Key(QByteArray(32, '\x43')); }, K::AuthenticationFailure);
        add("wrong_nonce", [](Key&, Box& b, QByteArray&) { b.nonce[0] = '\x02'; }, K::AuthenticationFailure);
        add("truncated_ciphertext", [](Key&, Box& b, QByteArray&) { b.ciphertext.chop(1); }, K::AuthenticationFailure);
        add("short_tag", [](Key&, Box& b, QByteArray&) { b.tag.chop(1); }, K::IncorrectParameterSize);
        add("short_nonce", [](Key&, Box& b, QByteArray&) { b.nonce.chop(1); }, K::IncorrectParameterSize);
        add("short_key", [](Key& k, Box&, QByteArray&) { k = Key(QByteArray(31, '\x42')); }, K::IncorrectKeySize);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, AeadTamperTest, testing::ValuesIn(tamperCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CryptoTest, CombinedBoxSplitsAndRefusesShortInput) {
    const SymmetricKey key = SymmetricKey::random();
    const QByteArray nonce = Crypto::randomBytes(SealedBox::NonceSize);
    const SealedBox empty = Crypto::chaChaPolySeal(key, nonce, QByteArray());
    EXPECT_EQ(empty.combined().size(), 28);
    EXPECT_EQ(Crypto::chaChaPolyOpen(key, SealedBox::fromCombined(empty.combined())), QByteArray());

    const SealedBox box = Crypto::aesGcmSeal(key, nonce, "hello");
    const SealedBox parsed = SealedBox::fromCombined(box.combined());
    EXPECT_EQ(parsed.nonce, box.nonce);
    EXPECT_EQ(parsed.ciphertext, box.ciphertext);
    EXPECT_EQ(parsed.tag, box.tag);

    try {
        SealedBox::fromCombined(empty.combined().chopped(1));
        ADD_FAILURE() << "27 bytes accepted";
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.kind(), CryptoError::Kind::IncorrectParameterSize);
    }
}

TEST(CryptoTest, SealRefusesWrongKeyAndNonceSizes) {
    const auto kindOf = [](auto&& call) {
        try {
            call();
        } catch (const CryptoError& error) {
            return error.kind();
        }
        return CryptoError::Kind::Underlying;  // not thrown at all
    };
    const QByteArray nonce(12, '\0');
    EXPECT_EQ(kindOf([&] { Crypto::aesGcmSeal(SymmetricKey(QByteArray(16, 'k')), nonce, "x"); }),
              CryptoError::Kind::IncorrectKeySize);
    EXPECT_EQ(kindOf([&] { Crypto::chaChaPolySeal(SymmetricKey(QByteArray(33, 'k')), nonce, "x"); }),
              CryptoError::Kind::IncorrectKeySize);
    EXPECT_EQ(kindOf([&] { Crypto::chaChaPolySeal(SymmetricKey::random(), QByteArray(8, '\0'), "x"); }),
              CryptoError::Kind::IncorrectParameterSize);
}

struct CompareCase {
    const char* name;
    QByteArray a;
    QByteArray b;
    bool equal;
};
TAMVELO_PRINT_CASE_BY_NAME(CompareCase)

class ConstantTimeEqualsTest : public testing::TestWithParam<CompareCase> {};

TEST_P(ConstantTimeEqualsTest, Compares) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(Crypto::constantTimeEquals(c.a, c.b), c.equal);
    EXPECT_EQ(Crypto::constantTimeEquals(c.b, c.a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantTimeEqualsTest,
    testing::Values(CompareCase{"equal", QByteArray(32, '\x07'), QByteArray(32, '\x07'), true},
                    CompareCase{"last_byte_differs", QByteArray(31, '\0') + '\x01', QByteArray(32, '\0'), false},
                    CompareCase{"first_byte_differs", '\x01' + QByteArray(31, '\0'), QByteArray(32, '\0'), false},
                    CompareCase{"prefix_is_not_equal", QByteArray(31, 'a'), QByteArray(32, 'a'), false},
                    CompareCase{"both_empty", QByteArray(), QByteArray(), true},
                    CompareCase{"empty_against_bytes", QByteArray(), QByteArray(1, '\0'), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CryptoTest, RandomBytesHaveTheLengthAskedAndVary) {
    EXPECT_TRUE(Crypto::randomBytes(0).isEmpty());
    EXPECT_EQ(Crypto::randomBytes(1).size(), 1);
    const QByteArray a = Crypto::randomBytes(32);
    const QByteArray b = Crypto::randomBytes(32);
    ASSERT_EQ(a.size(), 32);
    EXPECT_NE(a, QByteArray(32, '\0'));
    EXPECT_NE(a, b);
    EXPECT_EQ(Crypto::randomBytes(100000).size(), 100000);
    EXPECT_THROW(Crypto::randomBytes(-1), CryptoError);
}

TEST(CryptoTest, SymmetricKeyKeepsItsBytesAndComparesByValue) {
    const SymmetricKey random = SymmetricKey::random();
    EXPECT_EQ(random.size(), 32);
    EXPECT_NE(random.bytes(), QByteArray(32, '\0'));
    const SymmetricKey copy = random;
    EXPECT_TRUE(copy == random);
    EXPECT_FALSE(SymmetricKey(QByteArray(32, 'a')) == SymmetricKey(QByteArray(32, 'b')));
    EXPECT_FALSE(SymmetricKey(QByteArray(32, 'a')) == SymmetricKey(QByteArray(31, 'a')));
    EXPECT_EQ(SymmetricKey(hex("0001ff")).bytes(), hex("0001ff"));
}

}  // namespace
