#include "TamveloServices/PowerPointSlideCounter.h"

#include <QFile>
#include <QStringDecoder>
#include <zip.h>

#include <memory>

namespace tamvelo::PowerPointSlideCounter {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool isSlideEntry(const char* rawName) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder.decode(QByteArrayView(rawName));
    return !decoder.hasError() && name.startsWith(QLatin1String("ppt/slides/slide")) &&
           name.endsWith(QLatin1String(".xml"));
}

}  // namespace

qint64 countPowerPointSlides(const QString& filePath, SourceFormat format) {
    if (format != SourceFormat::pptx) return 0;
    return readPackageSlideCount(filePath).value_or(0);
}

std::optional<qint64> readPackageSlideCount(const QString& filePath) {
    int error = 0;
    // Read only: the file is never changed, and nothing is unpacked.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(filePath).constData(), ZIP_RDONLY, &error));
    if (!archive) return std::nullopt;
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    qint64 count = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        // The name as stored: a name that is not UTF-8 is no slide.
        const char* name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_RAW);
        if (name && isSlideEntry(name)) ++count;
    }
    return count;
}

}  // namespace tamvelo::PowerPointSlideCounter
