// Sealing and opening 4 KiB payloads through the Bluetooth sealed envelope (cipher, counter,
// JSON and Base64: the bytes the link sends) against bare OpenSSL ChaCha20-Poly1305 on the
// same data, key and associated data. The bare path is as lean as EVP allows: one context per
// direction, cipher and key set once, only the nonce per message. The two take turns, batch by
// batch, in one process. The last line printed is ratio=<envelope rate / raw rate>, the
// median of the rounds' ratios.
#include "BenchSize.h"
#include "BenchStats.h"
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESessionCrypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPayloadSize = 4096;

const QByteArray& payload() {
    static const QByteArray bytes = [] {
        QByteArray out(kPayloadSize, '\0');
        std::uint32_t state = 0x12345678u;
        for (char& c : out) {
            state = state * 1664525u + 1013904223u;
            c = char(state >> 24);
        }
        return out;
    }();
    return bytes;
}

const QByteArray challenge(32, '\x11');
const QByteArray clientNonce(32, '\x22');

// Short batches (about 0.1 ms) in many rounds: with batches of a millisecond or more, the
// scheduler's time slices on a busy machine kept landing in the same side's batches for a whole
// run and moved the median ratio fourfold either way.
const int kRounds = tamvelo::bench::sized(301, 3);
constexpr int kBatch = 20;  // seal-and-open pairs per side per round

struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

class Envelope {
public:
    Envelope() : m_sender(base(), challenge, clientNonce), m_receiver(base(), challenge, clientNonce) {}
    void sealOpen() {
        const QByteArray opened = m_receiver.open(m_sender.seal(payload()));
        if (opened.size() != kPayloadSize) throw std::runtime_error("envelope did not open");
        benchmark::DoNotOptimize(opened.constData());
    }
    static tamvelo::SymmetricKey base() { return tamvelo::BLESessionCrypto::guestKey(QStringLiteral("004217")); }

private:
    tamvelo::BLESessionCrypto m_sender;
    tamvelo::BLESessionCrypto m_receiver;
};

class Raw {
public:
    Raw() {
        const tamvelo::BLESessionCrypto channel(Envelope::base(), challenge, clientNonce);
        const auto* key = reinterpret_cast<const unsigned char*>(channel.key().view().data());
        if (!m_cipher || !m_sealer || !m_opener ||
            EVP_EncryptInit_ex2(m_sealer.get(), m_cipher.get(), key, nullptr, nullptr) != 1 ||
            EVP_DecryptInit_ex2(m_opener.get(), m_cipher.get(), key, nullptr, nullptr) != 1)
            throw std::runtime_error("EVP setup failed");
    }
    void sealOpen() {
        const auto* plain = reinterpret_cast<const unsigned char*>(payload().constData());
        for (int i = 0; i < 8; ++i) m_aad[7 - i] = (unsigned char)(m_counter >> (8 * i));
        for (int i = 0; i < 12; ++i) m_box[i] = (unsigned char)(m_counter >> (8 * (i % 8)));
        ++m_counter;
        int n = 0;
        bool ok = EVP_EncryptInit_ex2(m_sealer.get(), nullptr, nullptr, m_box, nullptr) == 1 &&
                  EVP_EncryptUpdate(m_sealer.get(), nullptr, &n, m_aad, 8) == 1 &&
                  EVP_EncryptUpdate(m_sealer.get(), m_box + 12, &n, plain, kPayloadSize) == 1 &&
                  EVP_EncryptFinal_ex(m_sealer.get(), m_box + 12 + n, &n) == 1 &&
                  EVP_CIPHER_CTX_ctrl(m_sealer.get(), EVP_CTRL_AEAD_GET_TAG, 16, m_box + 12 + kPayloadSize) == 1;
        ok = ok && EVP_DecryptInit_ex2(m_opener.get(), nullptr, nullptr, m_box, nullptr) == 1 &&
             EVP_DecryptUpdate(m_opener.get(), nullptr, &n, m_aad, 8) == 1 &&
             EVP_DecryptUpdate(m_opener.get(), m_opened, &n, m_box + 12, kPayloadSize) == 1 &&
             EVP_CIPHER_CTX_ctrl(m_opener.get(), EVP_CTRL_AEAD_SET_TAG, 16, m_box + 12 + kPayloadSize) == 1 &&
             EVP_DecryptFinal_ex(m_opener.get(), m_opened + n, &n) == 1;
        if (!ok) throw std::runtime_error("raw seal or open failed");
        benchmark::DoNotOptimize(m_opened);
    }

private:
    std::unique_ptr<EVP_CIPHER, CipherFree> m_cipher{EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr)};
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> m_sealer{EVP_CIPHER_CTX_new()};
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> m_opener{EVP_CIPHER_CTX_new()};
    unsigned char m_box[12 + kPayloadSize + 16] = {};
    unsigned char m_opened[kPayloadSize] = {};
    unsigned char m_aad[8] = {};
    std::uint64_t m_counter = 0;
};

}  // namespace

int main() {
    using tamvelo::bench::timeMs;
    try {
        Envelope envelope;
        Raw raw;
        std::vector<double> envelopeMs, rawMs;
        const auto batch = [](auto& side) {
            return timeMs([&] {
                for (int i = 0; i < kBatch; ++i) side.sealOpen();
            });
        };
        const auto envelopeBatch = [&] { envelopeMs.push_back(batch(envelope)); };
        const auto rawBatch = [&] { rawMs.push_back(batch(raw)); };
        envelopeBatch();  // warm-up
        rawBatch();
        envelopeMs.clear();
        rawMs.clear();
        // The sides take turns batch by batch; rate ratio = raw time / envelope time per round.
        const double ratio = tamvelo::bench::interleavedRatio(kRounds, rawBatch, envelopeBatch);
        // Rate: 4 KiB payloads sealed and opened per second.
        const double envelopeRate = kBatch * 1000.0 / tamvelo::bench::median(envelopeMs);
        const double rawRate = kBatch * 1000.0 / tamvelo::bench::median(rawMs);
        std::printf("envelope: %.0f payloads/s (%.1f MiB/s)\n", envelopeRate, envelopeRate * kPayloadSize / 1048576.0);
        std::printf("raw:      %.0f payloads/s (%.1f MiB/s)\n", rawRate, rawRate * kPayloadSize / 1048576.0);
        std::printf("ratio=%.2f\n", ratio);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_ble_envelope: %s\n", error.what());
        return 1;
    }
    return 0;
}
