// Sealing and opening 4 KiB payloads through the Bluetooth sealed envelope (cipher, counter,
// JSON and Base64: the bytes the link sends) against bare OpenSSL ChaCha20-Poly1305 on the
// same data, key and associated data. The bare path is as lean as EVP allows: one context per
// direction, cipher and key set once, only the nonce per message. The last line printed is
// ratio=<envelope rate / raw rate>.
#include "Platform/SymmetricKey.h"
#include "TamveloBluetooth/BLESessionCrypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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

void envelopeSealOpen(benchmark::State& state) {
    const tamvelo::SymmetricKey base = tamvelo::BLESessionCrypto::guestKey(QStringLiteral("004217"));
    tamvelo::BLESessionCrypto sender(base, challenge, clientNonce);
    tamvelo::BLESessionCrypto receiver(base, challenge, clientNonce);
    const QByteArray& data = payload();
    for (auto _ : state) {
        const QByteArray sealed = sender.seal(data);
        const QByteArray opened = receiver.open(sealed);
        if (opened.size() != data.size()) state.SkipWithError("envelope did not open");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * kPayloadSize);
}

struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

void rawSealOpen(benchmark::State& state) {
    const tamvelo::SymmetricKey base = tamvelo::BLESessionCrypto::guestKey(QStringLiteral("004217"));
    const tamvelo::BLESessionCrypto channel(base, challenge, clientNonce);
    const auto* key = reinterpret_cast<const unsigned char*>(channel.key().view().data());
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> sealer(EVP_CIPHER_CTX_new());
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> opener(EVP_CIPHER_CTX_new());
    if (!cipher || !sealer || !opener || EVP_EncryptInit_ex2(sealer.get(), cipher.get(), key, nullptr, nullptr) != 1 ||
        EVP_DecryptInit_ex2(opener.get(), cipher.get(), key, nullptr, nullptr) != 1) {
        state.SkipWithError("EVP setup failed");
        return;
    }
    const auto* plain = reinterpret_cast<const unsigned char*>(payload().constData());
    unsigned char box[12 + kPayloadSize + 16];
    unsigned char opened[kPayloadSize];
    unsigned char aad[8] = {};
    std::uint64_t counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) aad[7 - i] = (unsigned char)(counter >> (8 * i));
        for (int i = 0; i < 12; ++i) box[i] = (unsigned char)(counter >> (8 * (i % 8)));
        ++counter;
        int n = 0;
        bool ok = EVP_EncryptInit_ex2(sealer.get(), nullptr, nullptr, box, nullptr) == 1 &&
                  EVP_EncryptUpdate(sealer.get(), nullptr, &n, aad, 8) == 1 &&
                  EVP_EncryptUpdate(sealer.get(), box + 12, &n, plain, kPayloadSize) == 1 &&
                  EVP_EncryptFinal_ex(sealer.get(), box + 12 + n, &n) == 1 &&
                  EVP_CIPHER_CTX_ctrl(sealer.get(), EVP_CTRL_AEAD_GET_TAG, 16, box + 12 + kPayloadSize) == 1;
        ok = ok && EVP_DecryptInit_ex2(opener.get(), nullptr, nullptr, box, nullptr) == 1 &&
             EVP_DecryptUpdate(opener.get(), nullptr, &n, aad, 8) == 1 &&
             EVP_DecryptUpdate(opener.get(), opened, &n, box + 12, kPayloadSize) == 1 &&
             EVP_CIPHER_CTX_ctrl(opener.get(), EVP_CTRL_AEAD_SET_TAG, 16, box + 12 + kPayloadSize) == 1 &&
             EVP_DecryptFinal_ex(opener.get(), opened + n, &n) == 1;
        if (!ok) state.SkipWithError("raw seal or open failed");
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * kPayloadSize);
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) perIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> perIteration;  // CPU time: the machine may be shared
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("envelope/seal_open_4KiB", envelopeSealOpen)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("raw/seal_open_4KiB", rawSealOpen)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double envelope = reporter.perIteration["envelope/seal_open_4KiB"];
    const double raw = reporter.perIteration["raw/seal_open_4KiB"];
    // Rate: 4 KiB payloads sealed and opened per second (time per iteration is in microseconds).
    const double envelopeRate = envelope > 0 ? 1e6 / envelope : 0.0;
    const double rawRate = raw > 0 ? 1e6 / raw : 0.0;
    std::printf("envelope: %.0f payloads/s (%.1f MiB/s)\n", envelopeRate, envelopeRate * kPayloadSize / 1048576.0);
    std::printf("raw:      %.0f payloads/s (%.1f MiB/s)\n", rawRate, rawRate * kPayloadSize / 1048576.0);
    std::printf("ratio=%.2f\n", rawRate > 0 ? envelopeRate / rawRate : 0.0);
    return 0;
}
