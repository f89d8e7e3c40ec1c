// The gateway under load: 64 people read one row each, as fast as they get answers, while 4
// others upload 20 MB objects, for 30 seconds, on a private stand-in started for this run. Each
// person is an account of its own and comes from a loopback address of its own, with its own
// connection (HTTP/1.1, kept alive) on its own thread.
// Prints reads=, read_p50_ms=, uploads=, uploads_mb_s= and, last, read_p99_ms=<value>.
#include "BenchProgram.h"
#include "BenchConnection.h"
#include "BenchSize.h"
#include "BenchStandIn.h"
#include "BenchStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tamvelo;

namespace {

const int kReaders = bench::sized(64, 4);
const int kUploaders = bench::sized(4, 1);
const qint64 kUploadBytes = bench::sized(20, 1) * 1024 * 1024;
const qint64 kRunMs = bench::sized(30'000, 1'000);

// One of the crowd: its account, its address and the head its requests start with.
struct Person {
    bench::SignedUp account;
    QByteArray address;
    QByteArray auth;  // "apikey: ...\r\nAuthorization: Bearer ...\r\n"
};

Person arrive(const bench::StandIn& standIn, int index) {
    Person person;
    person.address = bench::crowdAddress(index);
    person.account = bench::signUp(QUrl(standIn.url), standIn.anonKey, person.address,
                                   QStringLiteral("load-%1@example.com").arg(index));
    person.auth = "apikey: " + standIn.anonKey + "\r\nAuthorization: Bearer " + person.account.accessToken + "\r\n";
    return person;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
    QTemporaryDir scratch;
    bench::StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        const QUrl url(standIn.url);
        std::vector<Person> readers, uploaders;
        for (int r = 0; r < kReaders; ++r) {
            readers.push_back(arrive(standIn, r));
            const Person& reader = readers.back();
            const QByteArray profile = QJsonDocument(QJsonObject{{QStringLiteral("user_id"), QString::fromLatin1(reader.account.userId)},
                                                                 {QStringLiteral("display_name"), QStringLiteral("Load")}})
                                           .toJson(QJsonDocument::Compact);
            if (bench::BenchConnection(url, reader.address)
                    .request("POST /rest/v1/user_profiles HTTP/1.1\r\nHost: 127.0.0.1\r\n" + reader.auth +
                                 "Content-Type: application/json\r\n",
                             profile) != 201)
                throw std::runtime_error("a reader's row could not be made");
        }
        for (int u = 0; u < kUploaders; ++u) uploaders.push_back(arrive(standIn, kReaders + u));

        std::atomic<bool> stop{false};
        std::atomic<int> failures{0};
        std::atomic<qint64> uploadedBytes{0};
        std::atomic<int> uploads{0};
        std::mutex timesMutex;
        std::vector<double> times;
        std::vector<std::thread> threads;
        for (const Person& reader : readers) {
            threads.emplace_back([&] {
                bench::BenchConnection connection(url, reader.address);
                const QByteArray head = "GET /rest/v1/user_profiles?select=*&user_id=eq." + reader.account.userId +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + reader.auth;
                std::vector<double> mine;
                QElapsedTimer timer;
                while (!stop) {
                    timer.start();
                    if (connection.request(head) != 200) ++failures;
                    else mine.push_back(double(timer.nsecsElapsed()) / 1e6);
                }
                std::lock_guard lock(timesMutex);
                times.insert(times.end(), mine.begin(), mine.end());
            });
        }
        const QByteArray payload(kUploadBytes, 'x');
        for (const Person& uploader : uploaders) {
            threads.emplace_back([&] {
                bench::BenchConnection connection(url, uploader.address);
                const QByteArray head = "POST /storage/v1/object/presentation-sources/" + uploader.account.userId +
                                        "/load.pdf HTTP/1.1\r\nHost: 127.0.0.1\r\n" + uploader.auth +
                                        "Content-Type: application/pdf\r\nx-upsert: true\r\n";
                while (!stop) {
                    if (connection.request(head, payload) != 200) {
                        ++failures;
                        continue;
                    }
                    uploadedBytes += kUploadBytes;
                    ++uploads;
                }
            });
        }
        QElapsedTimer run;
        run.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRunMs));
        stop = true;
        for (std::thread& thread : threads) thread.join();
        const double seconds = double(run.nsecsElapsed()) / 1e9;
        const double p50 = bench::percentile(times, 50);
        const double p99 = bench::percentile(times, 99);
        std::printf("reads=%zu\nfailures=%d\nread_p50_ms=%.3f\nuploads=%d\nuploads_mb_s=%.1f\nread_p99_ms=%.3f\n",
                    times.size(), failures.load(), p50, uploads.load(),
                    double(uploadedBytes.load()) / (1024.0 * 1024.0) / seconds, p99);
        return failures.load() == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_gateway_load: %s\n", error.what());
        return 1;
    }
}
