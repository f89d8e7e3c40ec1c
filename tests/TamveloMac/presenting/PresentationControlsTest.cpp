// The slide counter, progress rail and thumbnail cell: what they show for the values a caller
// passes (nothing is clamped; a rail always has a segment; a selected cell never grows).
#include "TamveloMac/presenting/PresentationControls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct CounterCase {
    const char* name;
    qint64 current;
    qint64 total;
    bool shown;
    bool showsTotal;
};
TAMVELO_PRINT_CASE_BY_NAME(CounterCase)

class SlideCounterTexts : public testing::TestWithParam<CounterCase> {};

TEST_P(SlideCounterTexts, showOnlyWhatTheValuesAllow) {
    const CounterCase& c = GetParam();
    EXPECT_EQ(PresentationControls::counterIsShown(c.current), c.shown);
    if (c.shown) { EXPECT_EQ(PresentationControls::counterShowsTotal(c.total), c.showsTotal); }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideCounterTexts,
                         testing::Values(CounterCase{"noSlideDrawsNothing", 0, 12, false, true},
                                         CounterCase{"noTotalShowsOnlyTheNumber", 3, 0, true, false},
                                         CounterCase{"currentPastTotalIsNotClamped", 7, 5, true, true},
                                         CounterCase{"firstOfOne", 1, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlideCounter, fontSizesFollowTheSizeClass) {
    using Size = PresentationControls::CounterSize;
    EXPECT_EQ(PresentationControls::counterFonts(Size::small), (PresentationControls::CounterFonts{20, 14, 12}));
    EXPECT_EQ(PresentationControls::counterFonts(Size::medium), (PresentationControls::CounterFonts{32, 20, 16}));
    EXPECT_EQ(PresentationControls::counterFonts(Size::large), (PresentationControls::CounterFonts{48, 26, 22}));
}

TEST(SlideCounter, readsOutAsOneLocalisedElement) {
    EXPECT_EQ(PresentationControls::counterAccessibilityLabel(3, 12), "Slide 3 of 12");
    EXPECT_EQ(PresentationControls::slideLabel(4), "Slide 4");
}

struct RailCase {
    const char* name;
    double width;
    qint64 total;
    int segments;
    double segmentWidth;
    double rowWidth;
};
TAMVELO_PRINT_CASE_BY_NAME(RailCase)

class ProgressRailMetrics : public testing::TestWithParam<RailCase> {};

TEST_P(ProgressRailMetrics, segmentsShareTheWidthDownToFourPoints) {
    const RailCase& c = GetParam();
    EXPECT_EQ(PresentationControls::railSegmentCount(c.total), c.segments);
    EXPECT_DOUBLE_EQ(PresentationControls::railSegmentWidth(c.width, c.total), c.segmentWidth);
    EXPECT_DOUBLE_EQ(PresentationControls::railRowWidth(c.width, c.total), c.rowWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressRailMetrics,
    testing::Values(RailCase{"tenSlides", 398, 10, 10, 38, 398},
                    RailCase{"emptyDeckIsOneWiderSegment", 400, 0, 1, 402, 402},
                    RailCase{"negativeTotalStillOneSegment", 400, -3, 1, 408, 408},
                    RailCase{"longDeckRunsPastTheEdge", 400, 300, 300, 4, 1798},
                    RailCase{"oneSlideFillsTheRail", 250, 1, 1, 250, 250}),
    [](const auto& info) { return std::string(info.param.name); });

struct SegmentCase {
    const char* name;
    qint64 segment;
    qint64 current;
    bool filled;
    double height;
};
TAMVELO_PRINT_CASE_BY_NAME(SegmentCase)

class ProgressRailSegments : public testing::TestWithParam<SegmentCase> {};

TEST_P(ProgressRailSegments, fillUpToTheCurrentSlideWhichStandsTaller) {
    const SegmentCase& c = GetParam();
    EXPECT_EQ(PresentationControls::railSegmentIsFilled(c.segment, c.current), c.filled);
    EXPECT_EQ(PresentationControls::railSegmentHeight(c.segment, c.current), c.height);
    const QColor color = PresentationControls::railSegmentColor(c.segment, c.current, true);
    EXPECT_EQ(color == QColor("#2563eb"), c.filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressRailSegments,
                         testing::Values(SegmentCase{"shownBefore", 2, 5, true, 2},
                                         SegmentCase{"current", 5, 5, true, 4},
                                         SegmentCase{"comingLater", 6, 5, false, 2},
                                         SegmentCase{"noCurrentSlide", 1, 0, false, 2},
                                         SegmentCase{"currentPastTheEnd", 12, 13, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    bool selected;
    bool hovered;
    bool dark;
    double scale;
    double borderWidth;
    QColor border;
    QColor label;
};
TAMVELO_PRINT_CASE_BY_NAME(CellCase)

class ThumbnailCellLook : public testing::TestWithParam<CellCase> {};

TEST_P(ThumbnailCellLook, followsSelectionAndHover) {
    const CellCase& c = GetParam();
    EXPECT_DOUBLE_EQ(PresentationControls::cellScale(c.selected, c.hovered), c.scale);
    EXPECT_DOUBLE_EQ(PresentationControls::cellBorderWidth(c.selected), c.borderWidth);
    EXPECT_EQ(PresentationControls::cellBorderColor(c.selected, c.hovered, c.dark), c.border);
    EXPECT_EQ(PresentationControls::cellLabelColor(c.selected, c.dark), c.label);
    EXPECT_EQ(PresentationControls::cellGlowColor(c.selected).alpha() > 0, c.selected);
}

QColor alpha(QColor color, double a) {
    color.setAlphaF(float(a));
    return color;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailCellLook,
    testing::Values(
        CellCase{"selectedHoveredDoesNotGrow", true, true, true, 1.0, 2, QColor("#2563eb"), QColor("#60a5fa")},
        CellCase{"hoveredGrowsWithFaintOutlineDark", false, true, true, 1.03, 1, alpha(Qt::white, 0.15), QColor("#6b7280")},
        CellCase{"hoveredLight", false, true, false, 1.03, 1, alpha(Qt::black, 0.15), QColor("#9ca3af")},
        CellCase{"idleHasClearBorder", false, false, false, 1.0, 1, QColor(Qt::transparent), QColor("#9ca3af")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
