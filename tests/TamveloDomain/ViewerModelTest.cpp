#include "TamveloDomain/TamveloPresentation.h"
#include "TamveloDomain/ViewerState.h"

#include <gtest/gtest.h>

#include "TamveloCore/L10n.h"

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;
using namespace tamvelo::SourceFormatInfo;

namespace {

TEST(SourceFormatModel, DetectByBareExtension) {
    EXPECT_EQ(detect(QStringLiteral("PDF")), SourceFormat::pdf);
    EXPECT_EQ(detect(QStringLiteral("Ppt")), SourceFormat::pptx);
    EXPECT_EQ(detect(QStringLiteral("KEY")), SourceFormat::keynote);
    EXPECT_EQ(detect(QStringLiteral(".pdf")), std::nullopt);
    EXPECT_EQ(detect(QStringLiteral("pdfx")), std::nullopt);
    EXPECT_EQ(detect(QString()), std::nullopt);
    EXPECT_EQ(json::fromRawValue<SourceFormat>(u"pptx"), std::nullopt);
    EXPECT_EQ(json::fromRawValue<SourceFormat>(u"PowerPoint"), SourceFormat::pptx);
    EXPECT_EQ(encodeWire(SourceFormat::keynote), QStringLiteral(R"("Keynote")"));
    EXPECT_TRUE(requiresConversion(SourceFormat::pptx));
    EXPECT_FALSE(requiresConversion(SourceFormat::pdf));
    EXPECT_EQ(applicationBundleIdentifier(SourceFormat::pdf), std::nullopt);
    EXPECT_EQ(displayName(SourceFormat::pptx), QStringLiteral("PowerPoint"));
}

TEST(ImportErrorModel, TextsAndEquality) {
    using E = ImportError;
    EXPECT_EQ(E(E::Cancelled{}).recoverySuggestion(), std::nullopt);
    EXPECT_EQ(E(E::FileNotFound{}).recoverySuggestion(), L10n::localizedNonisolated(QStringLiteral("error.recovery.checkFile")));
    EXPECT_EQ(E(E::UnsupportedFormat{QStringLiteral("odp")}).recoverySuggestion(), L10n::localizedNonisolated(QStringLiteral("error.recovery.exportPDF")));
    EXPECT_EQ(E(E::CorruptedFile{}).errorDescription(), L10n::localizedNonisolated(QStringLiteral("error.import.corruptedFile")));
    EXPECT_EQ(E(E::UnsupportedFormat{QStringLiteral("odp")}), E(E::UnsupportedFormat{QStringLiteral("odp")}));
    EXPECT_NE(E(E::UnsupportedFormat{QStringLiteral("odp")}), E(E::UnsupportedFormat{QStringLiteral("ODP")}));
    EXPECT_NE(E(E::UnsupportedFormat{QStringLiteral("odp")}), E(E::ConversionFailed{QStringLiteral("odp")}));
}

TEST(ViewerStateModel, LoadingEquality) {
    const ViewerState a{ViewerState::Loading{0.5, QStringLiteral("m")}};
    EXPECT_EQ(a, (ViewerState{ViewerState::Loading{0.5, QStringLiteral("m")}}));
    EXPECT_NE(a, (ViewerState{ViewerState::Loading{0.1, QStringLiteral("m")}}));
    EXPECT_TRUE(a.isLoading());
    EXPECT_FALSE(ViewerState{ViewerState::Ready{}}.isLoading());
}

TEST(TamveloPresentationModel, NotesSlidesAndIdentity) {
    TamveloPresentation deck{QUuid::createUuid(), QStringLiteral("Deck"), SourceFormat::pdf, std::nullopt,
                             {{QUuid::createUuid(), 3, {}, {}, QStringLiteral("first"), {}},
                              {QUuid::createUuid(), 3, {}, {}, QStringLiteral("second"), {}}},
                             {}, QDateTime::currentDateTimeUtc()};
    deck.setNotes(QStringLiteral("Hi"), 2);
    deck.setNotes(QString(), 2);
    EXPECT_EQ(deck.notesFor(2), std::nullopt);
    EXPECT_FALSE(deck.hasNotes());
    deck.setNotes(QStringLiteral("  "), 2);
    EXPECT_EQ(deck.notesFor(2), QStringLiteral("  "));
    EXPECT_TRUE(deck.hasNotes());
    deck.setNotes(QString(), 7);
    EXPECT_EQ(deck.notes.size(), 1u);
    ASSERT_NE(deck.slide(3), nullptr);
    EXPECT_EQ(deck.slide(3)->title, QStringLiteral("first"));
    EXPECT_EQ(deck.slide(4), nullptr);
    deck.setThumbnailData(QByteArray("t"), 3);
    EXPECT_EQ(deck.slides[0].thumbnailData, QByteArray("t"));
    EXPECT_EQ(deck.slides[1].thumbnailData, std::nullopt);
    TamveloPresentation same = deck;
    same.slides.clear();
    EXPECT_EQ(same, deck);
    EXPECT_EQ(deck.slideCount(), 2);
}

}  // namespace
