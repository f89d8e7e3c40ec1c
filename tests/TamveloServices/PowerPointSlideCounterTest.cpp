#include "TamveloServices/PowerPointSlideCounter.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using PowerPointSlideCounter::countPowerPointSlides;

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

// A central directory entry of an empty stored file; `extra` bytes (0 or at least 4) make one
// well-formed extra field of an unknown kind.
QByteArray directoryEntry(const QByteArray& name, quint16 extra = 0, quint16 comment = 0) {
    QByteArray e("PK\x01\x02", 4);
    put16(e, 20);        // made by
    put16(e, 20);        // needed to extract
    e.append(20, '\0');  // flags, method, times, crc, sizes
    put16(e, quint16(name.size()));
    put16(e, extra);
    put16(e, comment);
    e.append(12, '\0');  // disk, attributes, local header offset
    e.append(name);
    if (extra >= 4) {
        put16(e, 0x7a7a);
        put16(e, quint16(extra - 4));
        e.append(extra - 4, 'x');
    }
    e.append(comment, 'c');
    return e;
}

QByteArray endRecord(quint32 directoryOffset, quint16 entries, quint32 directorySize) {
    QByteArray r("PK\x05\x06", 4);
    put16(r, 0);
    put16(r, 0);
    put16(r, entries);
    put16(r, entries);
    put32(r, directorySize);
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
    QByteArray out("PK\x03\x04 local file data..");  // 22 bytes
    const quint32 offset = quint32(out.size());
    for (const auto& name : names) out.append(directoryEntry(name));
    out.append(endRecord(offset, quint16(names.size()), quint32(out.size()) - offset));
    return out;
}

// The same with the real offset only in the 64-bit end record, as large archives have it.
QByteArray zip64Archive(const QList<QByteArray>& names, quint64 fakeOffset = 0) {
    QByteArray out("PK\x03\x04 local file data..");  // 22 bytes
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
    put64(out, zip64Position - offset);
    put64(out, fakeOffset ? fakeOffset : offset);
    out.append("PK\x06\x07", 4);
    put32(out, 0);
    put64(out, zip64Position);
    put32(out, 1);
    out.append(endRecord(0xFFFFFFFFu, 0xFFFF, 0xFFFFFFFFu));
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
    out.append(endRecord(offset, 10, quint32(out.size()) - offset));
    return out;
}

QByteArray nameRunningPastEnd() {
    // An entry whose name length overshoots the end of the file.
    QByteArray bad = directoryEntry("ppt/slides/slide2.xml");
    qToLittleEndian<quint16>(0xFFFF, bad.data() + 28);
    return bad.left(50) + endRecord(0, 1, 50);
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
    out.append(endRecord(0, 3, quint32(out.size())));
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
                      out.append(endRecord(4, 2, quint32(out.size()) - 4));
                      return out;
                  }(), SourceFormat::pptx, 2},
        // A damaged directory is not trusted at all, not even its first entries.
        CountCase{"damagedAfterThree", withDamageAfterEntries(3), SourceFormat::pptx, 0},
        CountCase{"truncatedEndRecord", endRecordTooCloseToEnd(), SourceFormat::pptx, 0},
        CountCase{"truncatedInsideDirectory", archive(slideNames(5)).left(40) + endRecord(22, 8, 400), SourceFormat::pptx, 0},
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

}  // namespace
}  // namespace tamvelo
