// Annotation strokes: how a drag becomes a stroke on the canvas, undo and clear, and the
// geometry each stroke is drawn with (pen polyline, wide translucent highlighter, arrow shaft
// from first to last sample with an open head along the last movement).
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacAnnotationToolBar.h"
#include "TamveloMac/presenting/MacStrokePath.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

constexpr double kW = 800;
constexpr double kH = 450;

// Drags through `points` (in area points) and releases.
void drag(MacAnnotationCanvas& canvas, std::initializer_list<QPointF> points, double w = kW, double h = kH) {
    for (const QPointF& p : points) canvas.addPoint(p.x() / w, p.y() / h, w, h);
    canvas.endStroke();
}

struct DragCase {
    const char* name;
    std::function<void(MacAnnotationCanvas&)> actions;
    int strokes;
    bool inProgress;
};
TAMVELO_PRINT_CASE_BY_NAME(DragCase)

class CanvasStrokes : public testing::TestWithParam<DragCase> {};

TEST_P(CanvasStrokes, commitOnlyRealDrags) {
    MacAnnotationCanvas canvas;
    GetParam().actions(canvas);
    EXPECT_EQ(canvas.strokeCount(), GetParam().strokes);
    EXPECT_EQ(canvas.hasCurrentStroke(), GetParam().inProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasStrokes,
    testing::Values(
        DragCase{"clickWithoutMovementLeavesNothing", [](auto& c) { drag(c, {{10, 10}}); }, 0, false},
        DragCase{"twoSamplesCommit", [](auto& c) { drag(c, {{10, 10}, {20, 20}}); }, 1, false},
        DragCase{"pressHeldIsInProgress", [](auto& c) { c.addPoint(0.1, 0.1, kW, kH); }, 0, true},
        DragCase{"undoWithNothingDoesNothing", [](auto& c) { c.undo(); }, 0, false},
        DragCase{"undoRemovesTheNewest",
                 [](auto& c) {
                     drag(c, {{1, 1}, {2, 2}});
                     drag(c, {{3, 3}, {4, 4}});
                     c.undo();
                 },
                 1, false},
        DragCase{"undoLeavesTheStrokeInProgress",
                 [](auto& c) {
                     drag(c, {{1, 1}, {2, 2}});
                     c.addPoint(0.5, 0.5, kW, kH);
                     c.undo();
                 },
                 0, true},
        DragCase{"clearEmptiesEverything",
                 [](auto& c) {
                     drag(c, {{1, 1}, {2, 2}});
                     c.addPoint(0.5, 0.5, kW, kH);
                     c.clear();
                 },
                 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasStrokes, settingsAreTakenWhenTheStrokeStarts) {
    MacAnnotationCanvas canvas;
    EXPECT_EQ(canvas.selectedTool(), MacAnnotationTool::pen);
    EXPECT_EQ(canvas.selectedColor(), MacAnnotationCanvas::standardRed());
    EXPECT_EQ(canvas.strokeWidth(), 4.0);

    canvas.addPoint(0.25, 0.5, kW, kH);
    canvas.setSelectedTool(MacAnnotationTool::arrow);
    canvas.setSelectedColor(Qt::blue);
    canvas.setStrokeWidth(8);
    canvas.addPoint(0.5, 0.5, kW, kH);
    canvas.endStroke();
    drag(canvas, {{0, 0}, {5, 5}});

    ASSERT_EQ(canvas.strokes().size(), 2u);
    const MacStroke& first = canvas.strokes()[0];
    EXPECT_EQ(first.tool, MacAnnotationTool::pen);
    EXPECT_EQ(first.color, MacAnnotationCanvas::standardRed());
    EXPECT_EQ(first.width, 4.0);
    EXPECT_EQ(first.points, (QList<QPointF>{{200, 225}, {400, 225}}));
    EXPECT_EQ(first.normalizedPoints, (QList<QPointF>{{0.25, 0.5}, {0.5, 0.5}}));
    const MacStroke& second = canvas.strokes()[1];
    EXPECT_EQ(second.tool, MacAnnotationTool::arrow);
    EXPECT_EQ(second.width, 8.0);
    EXPECT_NE(first.id, second.id);
}

TEST(CanvasStrokes, samplesAfterAResizeAreNormalisedToTheNewSize) {
    MacAnnotationCanvas canvas;
    drag(canvas, {{100, 100}, {200, 100}}, 800, 450);
    drag(canvas, {{100, 100}, {200, 100}}, 400, 200);
    EXPECT_EQ(canvas.strokes()[0].points, canvas.strokes()[1].points);  // positions in points stay
    EXPECT_EQ(canvas.strokes()[1].normalizedPoints, (QList<QPointF>{{0.25, 0.5}, {0.5, 0.5}}));
}

TEST(CanvasStrokes, everyChangeIsAnnounced) {
    MacAnnotationCanvas canvas;
    QSignalSpy strokes(&canvas, &MacAnnotationCanvas::strokesChanged);
    QSignalSpy current(&canvas, &MacAnnotationCanvas::currentStrokeChanged);
    drag(canvas, {{1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(strokes.count(), 1);
    EXPECT_EQ(current.count(), 4);  // three samples and the end
}

MacStroke stroke(MacAnnotationTool tool, QList<QPointF> points, double width = 4) {
    return MacStroke{QUuid::createUuid(), tool, QColor(Qt::red), width, points, {}};
}

TEST(StrokePath, penFollowsEverySampleArrowOnlyFirstToLast) {
    const QList<QPointF> curve{{0, 0}, {50, 80}, {100, 0}};
    const MacStroke pen = stroke(MacAnnotationTool::pen, curve);
    const MacStroke arrow = stroke(MacAnnotationTool::arrow, curve);
    const QPainterPath penPath = MacStrokePath(pen).path();
    const QPainterPath arrowPath = MacStrokePath(arrow).path();
    ASSERT_EQ(penPath.elementCount(), 3);
    EXPECT_EQ(QPointF(penPath.elementAt(1)), QPointF(50, 80));
    ASSERT_EQ(arrowPath.elementCount(), 2);
    EXPECT_EQ(QPointF(arrowPath.elementAt(1)), QPointF(100, 0));
    EXPECT_TRUE(MacStrokePath(stroke(MacAnnotationTool::pen, {})).path().isEmpty());
    EXPECT_FALSE(MacStrokePath(pen).arrowHead());
}

TEST(StrokePath, highlighterIsThreeTimesAsWideAtFortyPercent) {
    const MacStroke highlighter = stroke(MacAnnotationTool::highlighter, {{0, 0}, {1, 1}});
    EXPECT_EQ(MacStrokePath(highlighter).lineWidth(), 12.0);
    EXPECT_NEAR(MacStrokePath(highlighter).strokeColor().alphaF(), 0.4, 0.01);
    const MacStroke pen = stroke(MacAnnotationTool::pen, {{0, 0}, {1, 1}});
    EXPECT_EQ(MacStrokePath(pen).lineWidth(), 4.0);
    EXPECT_EQ(MacStrokePath(pen).strokeColor().alphaF(), 1.0);
}

struct ArrowCase {
    const char* name;
    QList<QPointF> points;
    double width;
    QPointF wingA;
    QPointF wingB;
};
TAMVELO_PRINT_CASE_BY_NAME(ArrowCase)

class ArrowHeadGeometry : public testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowHeadGeometry, wingsOpenThirtyDegreesBehindTheTip) {
    const ArrowCase& c = GetParam();
    const auto head = MacStrokePath(stroke(MacAnnotationTool::arrow, c.points, c.width)).arrowHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->to, c.points.back());
    EXPECT_NEAR(head->wingA().x(), c.wingA.x(), 1e-9);
    EXPECT_NEAR(head->wingA().y(), c.wingA.y(), 1e-9);
    EXPECT_NEAR(head->wingB().x(), c.wingB.x(), 1e-9);
    EXPECT_NEAR(head->wingB().y(), c.wingB.y(), 1e-9);
    const QPainterPath path = head->path();
    ASSERT_EQ(path.elementCount(), 3);  // open V: wing, tip, wing
    EXPECT_EQ(QPointF(path.elementAt(1)), head->to);
}

const double kCos30 = std::sqrt(3.0) / 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowHeadGeometry,
    testing::Values(
        // Pointing +x: wings 16 points long, 30 degrees either side of −x.
        ArrowCase{"rightwards", {{0, 0}, {100, 0}}, 4, {100 - 16 * kCos30, 8}, {100 - 16 * kCos30, -8}},
        // Pointing down (y grows downwards).
        ArrowCase{"downwards", {{0, 0}, {0, 50}}, 2, {-4, 50 - 8 * kCos30}, {4, 50 - 8 * kCos30}},
        // Along the last movement, not the shaft: a curve ending upwards.
        ArrowCase{"lastSegmentDecides", {{0, 0}, {100, 100}, {100, 50}}, 4, {108, 50 + 16 * kCos30}, {92, 50 + 16 * kCos30}},
        // Last two samples equal: atan2(0, 0) = 0, so it points +x.
        ArrowCase{"coincidingSamplesPointRight", {{0, 0}, {40, 40}, {40, 40}}, 4, {40 - 16 * kCos30, 48}, {40 - 16 * kCos30, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnnotationToolBar, offersToolsColoursAndWidthsInOrder) {
    QStringList raws;
    for (const QVariant& tool : MacAnnotationToolBar::tools()) raws << tool.toMap().value("identifier").toString();
    EXPECT_EQ(raws, (QStringList{"macAnnotation.tool.pen", "macAnnotation.tool.highlighter", "macAnnotation.tool.arrow"}));
    QStringList names;
    for (const QVariant& color : MacAnnotationToolBar::colors()) names << color.toMap().value("name").toString();
    EXPECT_EQ(names, (QStringList{"red", "orange", "yellow", "green", "blue", "purple", "pink", "white"}));
    EXPECT_EQ(MacAnnotationToolBar::colors().front().toMap().value("color").value<QColor>(), MacAnnotationCanvas::standardRed());
    EXPECT_EQ(MacAnnotationToolBar::widths(), (QVariantList{2.0, 4.0, 8.0}));
    EXPECT_EQ(MacAnnotationToolBar::widthSwatchDiameter(2), 11);
    EXPECT_EQ(MacAnnotationToolBar::widthSwatchDiameter(8), 26);
    EXPECT_EQ(MacAnnotationToolBar::widthIdentifier(4), "macAnnotation.width.4");
}

TEST(AnnotationToolBar, buttonColoursFirstMatchingStateWins) {
    EXPECT_EQ(MacAnnotationToolBar::buttonSymbolColor(false, false, false, false), QColor("#6b7280"));
    EXPECT_EQ(MacAnnotationToolBar::buttonSymbolColor(false, false, false, true), QColor("#9ca3af"));
    EXPECT_EQ(MacAnnotationToolBar::buttonSymbolColor(false, true, true, false), QColor(Qt::white));
    EXPECT_EQ(MacAnnotationToolBar::buttonSymbolColor(true, true, true, true), QColor("#4b5563"));
    EXPECT_EQ(MacAnnotationToolBar::buttonSymbolColor(false, false, true, false), QColor("#1a1a1a"));
    EXPECT_EQ(MacAnnotationToolBar::buttonFill(true, true, false), QColor("#2563eb"));
    EXPECT_EQ(MacAnnotationToolBar::buttonFill(false, false, true).alpha(), 0);
}

}  // namespace
}  // namespace tamvelo
