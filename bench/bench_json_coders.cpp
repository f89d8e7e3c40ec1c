// The generic coders against plain QJsonDocument parsing and writing of the same documents:
// 10,000 records of a dozen fields. The last line printed is ratio=<generic / plain>.
#include "Platform/JSONCoding.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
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

constexpr int kRecords = 10000;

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

void genericEncode(benchmark::State& state, const tamvelo::json::JSONEncoder* encoder) {
    for (auto _ : state) benchmark::DoNotOptimize(encoder->encode(rows()));
}

void genericDecode(benchmark::State& state, const tamvelo::json::JSONEncoder* encoder,
                   const tamvelo::json::JSONDecoder* decoder) {
    const QByteArray& text = document(*encoder);
    for (auto _ : state) benchmark::DoNotOptimize(decoder->decode<std::vector<Row>>(text));
}

void plainWrite(benchmark::State& state, const tamvelo::json::JSONEncoder* encoder) {
    const QJsonDocument doc = QJsonDocument::fromJson(document(*encoder));
    for (auto _ : state) benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Compact));
}

void plainParse(benchmark::State& state, const tamvelo::json::JSONEncoder* encoder) {
    const QByteArray& text = document(*encoder);
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
}

class TotalsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace tamvelo;
    const auto* wireEncoder = &json::platformJSONEncoder();
    const auto* wireDecoder = &json::platformJSONDecoder();
    const auto* backendEncoder = &sharedJSONEncoder();
    const auto* backendDecoder = &sharedJSONDecoder();
    benchmark::RegisterBenchmark("platform/generic_encode", genericEncode, wireEncoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("platform/generic_decode", genericDecode, wireEncoder, wireDecoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("platform/plain_write", plainWrite, wireEncoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("platform/plain_parse", plainParse, wireEncoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("backend/generic_encode", genericEncode, backendEncoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("backend/generic_decode", genericDecode, backendEncoder, backendDecoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("backend/plain_write", plainWrite, backendEncoder)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("backend/plain_parse", plainParse, backendEncoder)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    TotalsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.perIteration;
    double generic = 0, plain = 0;
    for (const char* coder : {"platform", "backend"}) {
        const std::string p(coder);
        const double g = t[p + "/generic_encode"] + t[p + "/generic_decode"];
        const double q = t[p + "/plain_write"] + t[p + "/plain_parse"];
        if (q > 0) std::printf("%s ratio=%.2f\n", coder, g / q);
        generic += g;
        plain += q;
    }
    std::printf("ratio=%.2f\n", plain > 0 ? generic / plain : 0.0);
    return 0;
}
