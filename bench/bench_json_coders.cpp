// The generic coders against plain QJsonDocument parsing and writing of the same documents:
// 10,000 records of a dozen fields, the two sides taking turns for 15 rounds in one process.
// The last line printed is ratio=<generic / plain>, the median of the rounds' ratios.
#include "BenchSize.h"
#include "BenchStats.h"
#include "Platform/JSONCoding.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

namespace {

enum class Format { pdf, keynote, web };
TAMVELO_JSON_RAW_ENUM(Format, (pdf, "PDF"), (keynote, "Keynote"), (web, "Web"))

struct Row {
    QUuid id;
    QUuid ownerId;
    QString name;
    qint64 slideCount = 0;
    double totalDuration = 0;
    bool isStarred = false;
    Format format = Format::pdf;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> notes;
    std::optional<QString> folderName;
    std::vector<QString> tags;
    TAMVELO_JSON_FIELDS(Row, id, ownerId, name, slideCount, totalDuration, isStarred, format, createdAt, updatedAt,
                        notes, folderName, tags)
};

const int kRecords = tamvelo::bench::sized(10000, 500);

const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::vector<Row> out;
        out.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            Row r;
            r.id = QUuid::createUuid();
            r.ownerId = QUuid::createUuid();
            r.name = QStringLiteral("Quarterly review %1").arg(i);
            r.slideCount = i % 90;
            r.totalDuration = i * 1.25;
            r.isStarred = i % 3 == 0;
            r.format = Format(i % 3);
            r.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i * 1000LL, Qt::UTC);
            r.updatedAt = r.createdAt.addSecs(3600);
            if (i % 2) r.notes = QStringLiteral("Speak slowly on slide %1").arg(i % 7);
            if (i % 5) r.folderName = QStringLiteral("Work");
            r.tags = {QStringLiteral("sales"), QStringLiteral("q%1").arg(i % 4)};
            out.push_back(std::move(r));
        }
        return out;
    }();
    return all;
}

const QByteArray& document(const tamvelo::json::JSONEncoder& encoder) {
    static std::map<int, QByteArray> cache;
    auto& text = cache[int(encoder.options().keys)];
    if (text.isEmpty()) text = encoder.encode(rows());
    return text;
}

const int kRounds = tamvelo::bench::sized(15, 2);

// One round's times, in milliseconds, of one coder's four measures.
struct Round {
    double encode = 0, decode = 0, write = 0, parse = 0;
    double generic() const { return encode + decode; }
    double plain() const { return write + parse; }
};

// The generic and plain sides take turns within every round (their order alternating from
// round to round), so load from other work on the machine falls on both alike.
Round runRound(int round, const tamvelo::json::JSONEncoder& encoder, const tamvelo::json::JSONDecoder& decoder,
               const QJsonDocument& plainDoc) {
    using tamvelo::bench::timeMs;
    const QByteArray& text = document(encoder);
    Round r;
    const auto generic = [&] {
        r.encode = timeMs([&] { benchmark::DoNotOptimize(encoder.encode(rows())); });
        r.decode = timeMs([&] { benchmark::DoNotOptimize(decoder.decode<std::vector<Row>>(text)); });
    };
    const auto plain = [&] {
        r.write = timeMs([&] { benchmark::DoNotOptimize(plainDoc.toJson(QJsonDocument::Compact)); });
        r.parse = timeMs([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(text)); });
    };
    if (round % 2 == 0) {
        generic();
        plain();
    } else {
        plain();
        generic();
    }
    return r;
}

template <typename Measure>
double medianOf(const std::vector<Round>& rounds, Measure measure) {
    std::vector<double> values;
    for (const Round& r : rounds) values.push_back(measure(r));
    return tamvelo::bench::median(std::move(values));
}

}  // namespace

int main() {
    using namespace tamvelo;
    struct Coder {
        const char* name;
        const json::JSONEncoder& encoder;
        const json::JSONDecoder& decoder;
        std::vector<Round> rounds;
    };
    Coder coders[] = {{"platform", json::platformJSONEncoder(), json::platformJSONDecoder(), {}},
                      {"backend", sharedJSONEncoder(), sharedJSONDecoder(), {}}};
    std::vector<QJsonDocument> plainDocs;
    for (Coder& coder : coders) plainDocs.push_back(QJsonDocument::fromJson(document(coder.encoder)));
    for (int round = -1; round < kRounds; ++round)  // round -1 warms up
        for (size_t c = 0; c < std::size(coders); ++c) {
            const Round r = runRound(round, coders[c].encoder, coders[c].decoder, plainDocs[c]);
            if (round >= 0) coders[c].rounds.push_back(r);
        }

    std::vector<double> overall(kRounds, 0.0), plainTotal(kRounds, 0.0);
    for (const Coder& coder : coders) {
        const auto& rs = coder.rounds;
        std::printf("%s: encode %.2f ms, decode %.2f ms, plain write %.2f ms, plain parse %.2f ms (medians)\n",
                    coder.name, medianOf(rs, [](const Round& r) { return r.encode; }),
                    medianOf(rs, [](const Round& r) { return r.decode; }),
                    medianOf(rs, [](const Round& r) { return r.write; }),
                    medianOf(rs, [](const Round& r) { return r.parse; }));
        std::printf("%s encode_ratio=%.2f\n%s decode_ratio=%.2f\n", coder.name,
                    medianOf(rs, [](const Round& r) { return r.encode / r.write; }), coder.name,
                    medianOf(rs, [](const Round& r) { return r.decode / r.parse; }));
        std::printf("%s ratio=%.2f\n", coder.name, medianOf(rs, [](const Round& r) { return r.generic() / r.plain(); }));
        for (int i = 0; i < kRounds; ++i) {
            overall[size_t(i)] += rs[size_t(i)].generic();
            plainTotal[size_t(i)] += rs[size_t(i)].plain();
        }
    }
    for (int i = 0; i < kRounds; ++i) overall[size_t(i)] /= plainTotal[size_t(i)];
    std::printf("ratio=%.2f\n", bench::median(overall));
    return 0;
}
