#include "TamveloBluetooth/StrictBase64.h"

#include <array>
#include <cstdint>
#include <cstring>

// The vector paths are x86 code. Elsewhere, and in builds that define
// TAMVELO_BASE64_PLAIN_ONLY (CI keeps one, so the plain path is built and tested on its own),
// only the plain loops exist and every unit asked for takes them.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(TAMVELO_BASE64_PLAIN_ONLY)
#define TAMVELO_BASE64_X86 1
#include <immintrin.h>
#else
#define TAMVELO_BASE64_X86 0
#endif

namespace tamvelo {

StrictBase64::VectorUnit StrictBase64::bestVectorUnit() {
#if TAMVELO_BASE64_X86
    static const VectorUnit unit = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw")
                                       ? VectorUnit::avx512vbmi
                                       : __builtin_cpu_supports("avx2") ? VectorUnit::avx2 : VectorUnit::none;
    return unit;
#else
    return VectorUnit::none;
#endif
}

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint32_t invalid = 0x01000000u;

// One table per position in a group of four characters: the character's six bits already
// moved to their place in the group's 24 bits, or a bit above them for anything else.
constexpr std::array<std::uint32_t, 256> decodeTable(int shift) {
    std::array<std::uint32_t, 256> table{};
    for (auto& entry : table) entry = invalid;
    for (std::uint32_t i = 0; i < 64; ++i) table[std::uint8_t(alphabet[i])] = i << shift;
    return table;
}
constexpr auto table0 = decodeTable(18);
constexpr auto table1 = decodeTable(12);
constexpr auto table2 = decodeTable(6);
constexpr auto table3 = decodeTable(0);

// Two characters for each 12 bits, so the encoder does half the lookups.
const std::array<char, 8192>& pairTable() {
    static const std::array<char, 8192> table = [] {
        std::array<char, 8192> out{};
        for (int i = 0; i < 4096; ++i) {
            out[std::size_t(2 * i)] = alphabet[i >> 6];
            out[std::size_t(2 * i + 1)] = alphabet[i & 63];
        }
        return out;
    }();
    return table;
}

#if TAMVELO_BASE64_X86
// Whole blocks in vector registers where the processor has them: with AVX-512 VBMI 48 bytes
// become 64 characters and back per step, with AVX2 24 bytes and 32 characters, the lookups
// done by byte permutes and shuffles. The scalar loops finish the rest and are the whole code
// path elsewhere. All give the same bytes.

// The six-bit value of each of the first 128 character codes, or 0x80 outside the alphabet.
constexpr std::array<char, 128> valueTable() {
    std::array<char, 128> table{};
    for (auto& entry : table) entry = char(0x80);
    for (int i = 0; i < 64; ++i) table[std::size_t(alphabet[i])] = char(i);
    return table;
}
alignas(64) constexpr std::array<char, 128> values = valueTable();

#define TAMVELO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

TAMVELO_AVX512 qsizetype encodeBlocksAvx512(const unsigned char* in, qsizetype length, char* out) {
    // Each group of three bytes a, b, c becomes the 32-bit word b a c b, as below; one
    // multishift then picks the four six-bit fields (at bits 10, 4, 22 and 16) into bytes.
    const __m512i reshuffle = _mm512_setr_epi32(0x01020001, 0x04050304, 0x07080607, 0x0a0b090a, 0x0d0e0c0d, 0x10110f10,
                                                0x13141213, 0x16171516, 0x191a1819, 0x1c1d1b1c, 0x1f201e1f, 0x22232122,
                                                0x25262425, 0x28292728, 0x2b2c2a2b, 0x2e2f2d2e);
    const __m512i fields = _mm512_set1_epi64(0x3036242a1016040a);
    const __m512i characters = _mm512_loadu_si512(alphabet);
    constexpr __mmask64 inputBytes = (__mmask64(1) << 48) - 1;
    qsizetype i = 0;
    for (; i + 48 <= length; i += 48, out += 64) {
        const __m512i v = _mm512_maskz_permutexvar_epi8(~__mmask64(0), reshuffle, _mm512_maskz_loadu_epi8(inputBytes, in + i));
        _mm512_storeu_si512(out, _mm512_maskz_permutexvar_epi8(~__mmask64(0), _mm512_maskz_multishift_epi64_epi8(~__mmask64(0), fields, v), characters));
    }
    return i;
}

TAMVELO_AVX512 qsizetype decodeBlocksAvx512(const unsigned char* in, qsizetype length, unsigned char* out) {
    const __m512i lowValues = _mm512_load_si512(values.data());
    const __m512i highValues = _mm512_load_si512(values.data() + 64);
    // Byte k of the output is byte 2, 1 or 0 of word k / 3 after the merge below.
    alignas(64) static constexpr std::array<char, 64> packOrder = [] {
        std::array<char, 64> order{};
        for (int k = 0; k < 48; ++k) order[std::size_t(k)] = char(k / 3 * 4 + 2 - k % 3);
        return order;
    }();
    const __m512i pack = _mm512_load_si512(packOrder.data());
    constexpr __mmask64 outputBytes = (__mmask64(1) << 48) - 1;
    qsizetype i = 0;
    for (; i + 64 <= length; i += 64, out += 48) {
        const __m512i v = _mm512_loadu_si512(in + i);
        const __m512i value = _mm512_permutex2var_epi8(lowValues, v, highValues);
        // A character above 127, or one whose table entry is 0x80, is outside the alphabet.
        if (_mm512_movepi8_mask(_mm512_or_si512(v, value)) != 0) return -1;
        const __m512i merged = _mm512_madd_epi16(_mm512_maddubs_epi16(value, _mm512_set1_epi32(0x01400140)),
                                                 _mm512_set1_epi32(0x00011000));
        _mm512_mask_storeu_epi8(out, outputBytes, _mm512_maskz_permutexvar_epi8(~__mmask64(0), pack, merged));
    }
    return i;
}

// Encodes as many whole 24-byte blocks as fit, reading at most `length` bytes; returns the
// number of input bytes consumed (a multiple of 3).
__attribute__((target("avx2"))) qsizetype encodeBlocksAvx2(const unsigned char* in, qsizetype length, char* out) {
    // Per 128-bit lane, each group of three bytes a, b, c becomes the 32-bit word b a c b.
    const __m256i reshuffle = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                               1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // Added to a six-bit value by its range: A-Z, a-z, 0-9, then '+' and '/'.
    const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0,  //
                                             65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    qsizetype i = 0;
    for (; i + 28 <= length; i += 24, out += 32) {  // the second lane reads 16 bytes from i + 12
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        __m256i v = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), reshuffle);
        // Move the four six-bit fields of every word into four bytes.
        const __m256i first = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi32(0x0fc0fc00)),
                                                 _mm256_set1_epi32(0x04000040));
        const __m256i second = _mm256_mullo_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x003f03f0)),
                                                  _mm256_set1_epi32(0x01000010));
        v = _mm256_or_si256(first, second);
        __m256i range = _mm256_subs_epu8(v, _mm256_set1_epi8(51));
        range = _mm256_sub_epi8(range, _mm256_cmpgt_epi8(v, _mm256_set1_epi8(25)));
        v = _mm256_add_epi8(v, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    }
    return i;
}

// Decodes whole 32-character blocks of alphabet characters, writing 24 bytes each; returns the
// number of characters consumed, or -1 when a block holds anything outside the alphabet.
__attribute__((target("avx2"))) qsizetype decodeBlocksAvx2(const unsigned char* in, qsizetype length,
                                                           unsigned char* out) {
    // Validity by nibbles: a character is in the alphabet when the bits of its low nibble's
    // entry and its high nibble's entry do not meet.
    const __m256i lowTable = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                              0x1B, 0x1B, 0x1B, 0x1A,  //
                                              0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                              0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highTable = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                               0x10, 0x10, 0x10, 0x10,  //
                                               0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                               0x10, 0x10, 0x10, 0x10);
    // Added to a character by its high nibble ('/' takes slot 1) to give its six-bit value.
    const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                            0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,  //
                                          2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i slash = _mm256_set1_epi8(0x2f);
    qsizetype i = 0;
    for (; i + 32 <= length; i += 32, out += 24) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi32(v, 4), slash);
        const __m256i lowNibbles = _mm256_and_si256(v, slash);
        const __m256i high = _mm256_shuffle_epi8(highTable, highNibbles);
        const __m256i low = _mm256_shuffle_epi8(lowTable, lowNibbles);
        if (!_mm256_testz_si256(low, high)) return -1;
        const __m256i isSlash = _mm256_cmpeq_epi8(v, slash);
        v = _mm256_add_epi8(v, _mm256_shuffle_epi8(shifts, _mm256_add_epi8(isSlash, highNibbles)));
        // Four six-bit values per word into three bytes, then the lanes' twelve bytes together.
        v = _mm256_madd_epi16(_mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140)), _mm256_set1_epi32(0x00011000));
        v = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(v, 1));
    }
    return i;
}
#endif  // TAMVELO_BASE64_X86

}  // namespace

void StrictBase64::append(QByteArray& out, QByteArrayView data, VectorUnit unit) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype length = data.size();
    const qsizetype start = out.size();
    out.resize(start + (length + 2) / 3 * 4);
    char* dst = out.data() + start;
    const char* pairs = pairTable().data();
    qsizetype i = 0;
#if TAMVELO_BASE64_X86
    if (unit == VectorUnit::avx512vbmi) i = encodeBlocksAvx512(in, length, dst);
    else if (unit == VectorUnit::avx2) i = encodeBlocksAvx2(in, length, dst);
#else
    (void)unit;
#endif
    dst += i / 3 * 4;
    for (; i + 3 <= length; i += 3, dst += 4) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(dst, pairs + 2 * (v >> 12), 2);
        std::memcpy(dst + 2, pairs + 2 * (v & 0xFFF), 2);
    }
    if (length - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        dst[0] = alphabet[v >> 18];
        dst[1] = alphabet[(v >> 12) & 63];
        dst[2] = dst[3] = '=';
    } else if (length - i == 2) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8;
        dst[0] = alphabet[v >> 18];
        dst[1] = alphabet[(v >> 12) & 63];
        dst[2] = alphabet[(v >> 6) & 63];
        dst[3] = '=';
    }
}

bool StrictBase64::decode(QByteArrayView text, QByteArray& out, VectorUnit unit) {
    const qsizetype length = text.size();
    if (length % 4 != 0) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype padding = 0;
    if (length > 0 && in[length - 1] == '=') padding = in[length - 2] == '=' ? 2 : 1;
    const qsizetype whole = padding ? length - 4 : length;  // groups without padding
    out.resize(whole / 4 * 3 + (padding ? 3 - padding : 0));
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    std::uint32_t bad = 0;
    qsizetype i = 0;
#if TAMVELO_BASE64_X86
    if (unit == VectorUnit::avx512vbmi) i = decodeBlocksAvx512(in, whole, dst);
    else if (unit == VectorUnit::avx2) i = decodeBlocksAvx2(in, whole, dst);
    if (i < 0) return false;
#else
    (void)unit;
#endif
    dst += i / 4 * 3;
    for (; i < whole; i += 4, dst += 3) {
        const std::uint32_t v = table0[in[i]] | table1[in[i + 1]] | table2[in[i + 2]] | table3[in[i + 3]];
        bad |= v;
        dst[0] = (unsigned char)(v >> 16);
        dst[1] = (unsigned char)(v >> 8);
        dst[2] = (unsigned char)v;
    }
    if (padding) {
        const unsigned char* last = in + whole;
        std::uint32_t v = table0[last[0]] | table1[last[1]];
        if (padding == 1) v |= table2[last[2]];
        bad |= v;
        dst[0] = (unsigned char)(v >> 16);
        if (padding == 1) dst[1] = (unsigned char)(v >> 8);
    }
    return (bad & invalid) == 0;
}

}  // namespace tamvelo
