#include "TamveloServices/PowerPointSlideCounter.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace tamvelo::PowerPointSlideCounter {

namespace {

constexpr char kEndOfDirectory[] = {'P', 'K', 5, 6};
constexpr char kZip64Locator[] = {'P', 'K', 6, 7};
constexpr char kZip64EndOfDirectory[] = {'P', 'K', 6, 6};
constexpr char kDirectoryEntry[] = {'P', 'K', 1, 2};
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndRecordMinSize = 56;
constexpr qint64 kEntryHeaderSize = 46;
constexpr qint64 kChunkSize = 1 << 20;

QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    if (offset < 0 || length < 0 || offset > file.size() || length > file.size() - offset) return {};
    if (!file.seek(offset)) return {};
    QByteArray bytes = file.read(length);
    return bytes.size() == length ? bytes : QByteArray();
}

// The last end-of-directory signature in the file, scanning backwards in chunks so that a
// large file is never held in memory whole.
std::optional<qint64> findLastEndRecord(QFile& file) {
    const qint64 size = file.size();
    const qint64 overlap = sizeof kEndOfDirectory - 1;
    qint64 end = size;
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - kChunkSize);
        const qint64 length = std::min(size, end + overlap) - start;
        const QByteArray chunk = readAt(file, start, length);
        if (chunk.isEmpty()) return std::nullopt;
        if (auto index = lastIndexOfBytes(QByteArrayView(kEndOfDirectory, 4), chunk)) return start + *index;
        end = start;
    }
    return std::nullopt;
}

// The central directory's offset and the position its entries must stay below. Archives
// past 4 GiB (or with many entries) keep the real offset in the 64-bit end record.
std::optional<std::pair<qint64, qint64>> directoryBounds(QFile& file, qint64 endPosition) {
    const QByteArray record = readAt(file, endPosition, kEndRecordSize);
    if (record.isEmpty()) return std::nullopt;
    const quint32 offset = qFromLittleEndian<quint32>(record.constData() + 16);
    if (offset != 0xFFFFFFFFu || endPosition < kZip64LocatorSize) return std::pair{qint64(offset), endPosition};

    const QByteArray locator = readAt(file, endPosition - kZip64LocatorSize, kZip64LocatorSize);
    if (!locator.startsWith(QByteArrayView(kZip64Locator, 4))) return std::pair{qint64(offset), endPosition};
    const quint64 zip64Position = qFromLittleEndian<quint64>(locator.constData() + 8);
    if (zip64Position > quint64(endPosition)) return std::nullopt;
    const QByteArray zip64 = readAt(file, qint64(zip64Position), kZip64EndRecordMinSize);
    if (!zip64.startsWith(QByteArrayView(kZip64EndOfDirectory, 4))) return std::nullopt;
    const quint64 zip64Offset = qFromLittleEndian<quint64>(zip64.constData() + 48);
    if (zip64Offset > quint64(zip64Position)) return std::nullopt;
    return std::pair{qint64(zip64Offset), qint64(zip64Position)};
}

}  // namespace

std::optional<qsizetype> lastIndexOfBytes(QByteArrayView needle, QByteArrayView haystack) {
    if (needle.size() > haystack.size()) return std::nullopt;
    const qsizetype index = haystack.lastIndexOf(needle);
    if (index < 0) return std::nullopt;
    return index;
}

qint64 countPowerPointSlides(const QString& filePath, SourceFormat format) {
    if (format != SourceFormat::pptx) return 0;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const auto endPosition = findLastEndRecord(file);
    if (!endPosition || file.size() < *endPosition + kEndRecordSize) return 0;
    const auto bounds = directoryBounds(file, *endPosition);
    if (!bounds) return 0;

    auto [offset, limit] = *bounds;
    qint64 count = 0;
    while (offset < limit) {
        const QByteArray header = readAt(file, offset, kEntryHeaderSize);
        if (header.isEmpty() || !header.startsWith(QByteArrayView(kDirectoryEntry, 4))) break;
        const qint64 nameLength = qFromLittleEndian<quint16>(header.constData() + 28);
        const qint64 extraLength = qFromLittleEndian<quint16>(header.constData() + 30);
        const qint64 commentLength = qFromLittleEndian<quint16>(header.constData() + 32);
        const QByteArray nameBytes = readAt(file, offset + kEntryHeaderSize, nameLength);
        if (nameBytes.size() != nameLength) break;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString name = decoder.decode(nameBytes);
        if (!decoder.hasError() && name.startsWith(QLatin1String("ppt/slides/slide")) &&
            name.endsWith(QLatin1String(".xml")))
            ++count;
        offset += kEntryHeaderSize + nameLength + extraLength + commentLength;
    }
    return count;
}

}  // namespace tamvelo::PowerPointSlideCounter
