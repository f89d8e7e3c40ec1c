#include "TamveloServices/PowerPointSlideCounter.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using PowerPointSlideCounter::countPowerPointSlides;
using PowerPointSlideCounter::lastIndexOfBytes;

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

QByteArray directoryEntry(const QByteArray& name, quint16 extra = 0, quint16 comment = 0) {
    QByteArray e("PK\x01\x02", 4);
    e.append(24, '\0');  // versions, flags, method, times, crc, sizes
    put16(e, quint16(name.size()));
    put16(e, extra);
    put16(e, comment);
    e.append(12, '\0');  // disk, attributes, local header offset
    e.append(name);
    e.append(extra + comment, 'x');
    return e;
}

QByteArray endRecord(quint32 directoryOffset, quint16 entries) {
    QByteArray r("PK\x05\x06", 4);
    put16(r, 0);
    put16(r, 0);
    put16(r, entries);
    put16(r, entries);
    put32(r, 0);  // directory size, unused by the count
    put32(r, directoryOffset);
    put16(r, 0);
    return r;
}

QList<QByteArray> slideNames(int count) {
    QList<QByteArray> names;
    for (int i = 1; i <= count; ++i) names << QByteArray("ppt/slides/slide") + QByteArray::number(i) + ".xml";
    names << "ppt/slides/_rels/slide1.xml.rels" << "ppt/presentation.xml" << "[Content_Types].xml";
    return names;
}

// Some file data, the central directory, then the end record.
QByteArray archive(const QList<QByteArray>& names) {
    QByteArray out("PK\x03\x04 local file data", 22);
    const quint32 offset = quint32(out.size());
    for (const auto& name : names) out.append(directoryEntry(name));
    out.append(endRecord(offset, quint16(names.size())));
    return out;
}

// The same with the real offset only in the 64-bit end record, as large archives have it.
QByteArray zip64Archive(const QList<QByteArray>& names, quint64 fakeOffset = 0) {
    QByteArray out("PK\x03\x04 local file data", 22);
    const quint64 offset = out.size();
    for (const auto& name : names) out.append(directoryEntry(name));
    const quint64 zip64Position = out.size();
    out.append("PK\x06\x06", 4);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, names.size());
    put64(out, names.size());
    put64(out, 0);
    put64(out, fakeOffset ? fakeOffset : offset);
    out.append("PK\x06\x07", 4);
    put32(out, 0);
    put64(out, zip64Position);
    put32(out, 1);
    out.append(endRecord(0xFFFFFFFFu, 0xFFFF));
    return out;
}

struct CountCase {
    const char* name;
    QByteArray bytes;
    SourceFormat format;
    qint64 expected;
};
TAMVELO_PRINT_CASE_BY_NAME(CountCase)

class CountSlides : public testing::TestWithParam<CountCase> {};

TEST_P(CountSlides, countsSlideEntriesOfTheCentralDirectory) {
    test::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("deck.pptx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    EXPECT_EQ(countPowerPointSlides(path, GetParam().format), GetParam().expected);
}

QByteArray withDamageAfterEntries(int goodEntries) {
    QByteArray out("PK\x03\x04", 4);
    const quint32 offset = quint32(out.size());
    const auto names = slideNames(10);
    for (int i = 0; i < goodEntries; ++i) out.append(directoryEntry(names[i]));
    out.append(QByteArray("garbage that is not an entry header at all, long enough"));
    out.append(endRecord(offset, 10));
    return out;
}

QByteArray nameRunningPastEnd() {
    // An entry whose name length overshoots the end of the file.
    QByteArray bad = directoryEntry("ppt/slides/slide2.xml");
    qToLittleEndian<quint16>(0xFFFF, bad.data() + 28);
    return bad.left(50) + endRecord(0, 1);
}

QByteArray endRecordTooCloseToEnd() {
    QByteArray out = archive(slideNames(3));
    out.chop(1);
    return out;
}

QByteArray offsetBeyondFile() {
    QByteArray out = archive(slideNames(3));
    qToLittleEndian<quint32>(0x7FFFFFF0u, out.data() + out.size() - 22 + 16);
    return out;
}

QByteArray directoryLoopsBack() {
    // An entry whose lengths are all zero still advances by its fixed size: no endless loop.
    QByteArray out;
    for (int i = 0; i < 3; ++i) out.append(directoryEntry(""));
    out.append(endRecord(0, 3));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, CountSlides,
    testing::Values(
        CountCase{"valid", archive(slideNames(12)), SourceFormat::pptx, 12},
        CountCase{"zip64", zip64Archive(slideNames(7)), SourceFormat::pptx, 7},
        CountCase{"zip64OffsetBeyondRecord", zip64Archive(slideNames(7), 1ull << 40), SourceFormat::pptx, 0},
        CountCase{"zip64MarkerWithoutLocator", [] {
                      QByteArray a = archive(slideNames(4));
                      qToLittleEndian<quint32>(0xFFFFFFFFu, a.data() + a.size() - 22 + 16);
                      return a;
                  }(), SourceFormat::pptx, 0},
        CountCase{"commentsAndExtras", [] {
                      QByteArray out("PK\x03\x04", 4);
                      out.append(directoryEntry("ppt/slides/slide1.xml", 9, 4));
                      out.append(directoryEntry("ppt/slides/slide2.xml", 0, 30));
                      out.append(endRecord(4, 2));
                      return out;
                  }(), SourceFormat::pptx, 2},
        CountCase{"damagedAfterThree", withDamageAfterEntries(3), SourceFormat::pptx, 3},
        CountCase{"truncatedEndRecord", endRecordTooCloseToEnd(), SourceFormat::pptx, 0},
        CountCase{"truncatedInsideDirectory", archive(slideNames(5)).left(40) + endRecord(22, 8), SourceFormat::pptx, 0},
        CountCase{"nameRunsPastEnd", nameRunningPastEnd(), SourceFormat::pptx, 0},
        CountCase{"offsetBeyondFile", offsetBeyondFile(), SourceFormat::pptx, 0},
        CountCase{"zeroLengthEntries", directoryLoopsBack(), SourceFormat::pptx, 0},
        CountCase{"invalidUtf8Name", archive({"ppt/slides/slide\xff.xml", "ppt/slides/slide2.xml"}), SourceFormat::pptx, 1},
        CountCase{"noEndRecord", QByteArray("%PDF-1.4 not a zip at all"), SourceFormat::pptx, 0},
        CountCase{"emptyFile", QByteArray(), SourceFormat::pptx, 0},
        CountCase{"keynoteFormat", archive(slideNames(12)), SourceFormat::keynote, 0},
        CountCase{"pdfFormat", archive(slideNames(12)), SourceFormat::pdf, 0}));

TEST(CountSlidesFile, missingFileCountsZero) {
    EXPECT_EQ(countPowerPointSlides(QStringLiteral("/nonexistent/deck.pptx"), SourceFormat::pptx), 0);
}

TEST(CountSlidesFile, findsAnEndRecordSplitAcrossReadChunks) {
    test::ScratchDir dir;
    const QString path = dir.file(QStringLiteral("big.pptx"));
    QByteArray bytes(3 * 1024 * 1024, 'a');
    const quint32 offset = quint32(bytes.size());
    for (const auto& name : slideNames(5)) bytes.append(directoryEntry(name));
    bytes.append(endRecord(offset, 8));
    // Trailing bytes place the record's signature across the boundary of the last 1 MiB.
    bytes.append(QByteArray(1024 * 1024 - 20, 'b'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(countPowerPointSlides(path, SourceFormat::pptx), 5);
}

struct IndexCase {
    const char* name;
    QByteArray needle;
    QByteArray haystack;
    std::optional<qsizetype> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(IndexCase)

class LastIndexOfBytes : public testing::TestWithParam<IndexCase> {};

TEST_P(LastIndexOfBytes, findsTheLastOccurrence) {
    EXPECT_EQ(lastIndexOfBytes(GetParam().needle, GetParam().haystack), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LastIndexOfBytes,
                         testing::Values(IndexCase{"last", "ab", "abxxab", 4}, IndexCase{"only", "ab", "xab", 1},
                                         IndexCase{"absent", "ab", "xxxx", std::nullopt},
                                         IndexCase{"longerThanHaystack", "abc", "ab", std::nullopt},
                                         IndexCase{"whole", "abc", "abc", 0}));

}  // namespace
}  // namespace tamvelo
