/*
 * Checks the rectangles that canvases, anchors and layout components work out from scenes written
 * as JSON. The expected numbers are in one of three spaces: layout units for canvas sizes, screen
 * pixels for ScreenRect, and units from the canvas centre for the layout groups. Y grows upwards
 * in all of them. Object positions are read after a frame has run, while a canvas's own scale is
 * read straight after the screen changes.
 */
#include "engine/ui/anchored_rect.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;

using LayoutTest = UiTest;

TEST_F(LayoutTest, ACanvasScalesItsLayoutToTheScreen) {
  // One canvas names its type with the namespace and the others without it; both forms have to
  // resolve.
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Engine.Canvas"}]},
    {"name": "Wide", "components": [{"type": "Canvas", "match": 0, "sortingOrder": 1}]},
    {"name": "Fixed", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize", "scaleFactor": 2}]}])");
  // The reference layout is 1080 x 1920. At 1080 x 960 the width ratio is 1 and the height ratio
  // 0.5: Wide, with match 0, follows the width alone and gets 1, while Canvas gets the geometric
  // mean, sqrt(1 * 0.5), about 0.707. Its size is the screen divided by that, about 1527 x 1358.
  // Fixed ignores the reference, so 800 x 600 at factor 2 gives 400 x 300.
  const struct {
    int width, height;
    const char* canvas;
    float scale;
    Vec2 size;
  } cases[] = {
      {540, 960, "Canvas", 0.5f, {1080, 1920}},
      {1080, 1920, "Canvas", 1, {1080, 1920}},
      {1080, 960, "Wide", 1, {1080, 960}},
      {1080, 960, "Canvas", std::sqrt(0.5f), {1080 / std::sqrt(0.5f), 960 / std::sqrt(0.5f)}},
      {800, 600, "Fixed", 2, {400, 300}},
  };
  for (const auto& each : cases) {
    // No frame runs before the reads, so the scale and rectangle must follow the screen at once.
    Screen::SetSize(each.width, each.height);
    const auto* canvas = Named(each.canvas).GetComponent<Canvas>();
    EXPECT_NEAR(canvas->Scale(), each.scale, 1e-4f) << each.canvas << " " << each.width;
    EXPECT_NEAR(canvas->LocalRect().size.x, each.size.x, 0.01f);
    EXPECT_NEAR(canvas->LocalRect().size.y, each.size.y, 0.01f);
  }
}

TEST_F(LayoutTest, AnchorsPivotsAndSizesPlaceRectanglesInTheirParents) {
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Centre", "components": [{"type": "AnchoredRect", "size": [200, 100]}]},
    {"name": "TopRight", "components": [{"type": "AnchoredRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
      "pivot": [1, 1], "position": [-20, -30], "size": [100, 50]}]},
    {"name": "Fill", "components": [{"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "size": [-40, -40]}], "children": [
        {"name": "Bottom", "components": [{"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 0],
          "pivot": [0.5, 0], "size": [0, 120]}]}]}]}])");
  Frames(1);
  // Screen pixels, half the layout units, from the bottom left. Centre: (540, 960) less half of
  // 200 x 100 is (440, 910), so (220, 455). TopRight: its top right corner is at (1080 - 20, 1920
  // - 30), so its minimum is (960, 1840), halved to (480, 920). Fill: with stretched anchors the
  // size is added to the parent's, 1080 - 40 by 1920 - 40, which leaves 20 units on each side.
  // Bottom takes Fill's width and its own height of 120.
  const struct {
    const char* path;
    Rect screen;
  } cases[] = {
      {"Canvas/Centre", {{220, 455}, {100, 50}}},
      {"Canvas/TopRight", {{480, 920}, {50, 25}}},
      {"Canvas/Fill", {{10, 10}, {520, 940}}},
      {"Canvas/Fill/Bottom", {{10, 10}, {520, 60}}},
  };
  for (const auto& each : cases) {
    const Rect rect = Named(each.path).GetComponent<AnchoredRect>()->ScreenRect();
    EXPECT_NEAR(rect.min.x, each.screen.min.x, 0.01f) << each.path;
    EXPECT_NEAR(rect.min.y, each.screen.min.y, 0.01f) << each.path;
    EXPECT_NEAR(rect.size.x, each.screen.size.x, 0.01f) << each.path;
    EXPECT_NEAR(rect.size.y, each.screen.size.y, 0.01f) << each.path;
  }

  // Resizing the window moves what is anchored; moving the object (as a tween does) moves its position.
  Screen::SetSize(1080, 1920);
  Frames(1);
  // The scale is now 1, so the minimum of 960 layout units is also 960 pixels.
  EXPECT_NEAR(Named("Canvas/TopRight").GetComponent<AnchoredRect>()->ScreenRect().min.x, 960, 0.01f);
  Object& centre = Named("Canvas/Centre");
  // Centre's anchors and pivot are both in the middle of the canvas, so its local position and its
  // anchored position are the same numbers. The frame has to carry the move into position without
  // putting the object back.
  centre.SetLocalPosition(centre.LocalPosition() + Vec3(0, 10, 0));
  Frames(1);
  EXPECT_EQ(centre.GetComponent<AnchoredRect>()->position, Vec2(0, 10));
  EXPECT_EQ(centre.LocalPosition(), Vec3(0, 10, 0));
}

TEST_F(LayoutTest, LayoutsRowColumnAndGridTheirActiveChildren) {
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Row", "components": [
      {"type": "AnchoredRect", "size": [1000, 200]},
      {"type": "HorizontalLayout", "spacing": 20, "padding": [10, 10, 0, 0], "alignment": "MiddleCenter"}],
     "children": [
      {"name": "A", "components": [{"type": "AnchoredRect", "size": [100, 50]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "AnchoredRect", "size": [100, 50]}]},
      {"name": "B", "components": [{"type": "AnchoredRect", "size": [200, 80]}]}]},
    {"name": "List", "components": [
      {"type": "AnchoredRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0]},
      {"type": "VerticalLayout", "spacing": 10, "padding": [0, 0, 5, 5], "stretchChildren": true,
       "fitContent": true}],
     "children": [
      {"name": "One", "components": [{"type": "AnchoredRect", "size": [10, 100]}]},
      {"name": "Two", "components": [{"type": "AnchoredRect", "size": [10, 150]}]}]},
    {"name": "Grid", "components": [
      {"type": "AnchoredRect", "size": [700, 400]},
      {"type": "GridLayout", "cellSize": [200, 100], "cellSpacing": [10, 20], "columns": 3}],
     "children": [{"name": "G0", "components": [{"type": "AnchoredRect"}]},
                  {"name": "G1", "components": [{"type": "AnchoredRect"}]},
                  {"name": "G2", "components": [{"type": "AnchoredRect"}]},
                  {"name": "G3", "components": [{"type": "AnchoredRect"}]}]}]}])");
  Frames(1);
  // Gives a rectangle in canvas units from the canvas centre, so the screen's scale drops out. The
  // matrix finds where the object's pivot lies, and LocalRect's minimum is the offset from there
  // to the corner. Size is taken as it is, which holds while children are neither scaled nor
  // turned.
  const auto inCanvas = [](const char* path) {
    const auto* rect = Named(path).GetComponent<AnchoredRect>();
    const Mat4 toCanvas = glm::inverse(Named("Canvas").WorldMatrix()) * Named(path).WorldMatrix();
    const Vec2 at(toCanvas * Vec4(0, 0, 0, 1));
    return Rect{rect->LocalRect().min + at, rect->Size()};
  };
  // The row: 100 + 20 + 200 = 320 wide, centred in 1000 and in the height.
  EXPECT_EQ(inCanvas("Canvas/Row/A"), (Rect{{-160, -25}, {100, 50}}));
  // B starts at -160 + 100 + 20 = -40. If Hidden were counted, its width and spacing would shift
  // both children.
  EXPECT_EQ(inCanvas("Canvas/Row/B"), (Rect{{-40, -40}, {200, 80}}));
  // The list fills the width, holds both rows with the spacing and padding, and starts at the top.
  EXPECT_EQ(inCanvas("Canvas/List"), (Rect{{-540, 960 - 270}, {1080, 270}}));
  // Measured down from the top edge at 960: 5 of padding and 100 of height put the bottom of One
  // at 960 - 105. Its own width of 10 is replaced by the stretch.
  EXPECT_EQ(inCanvas("Canvas/List/One"), (Rect{{-540, 960 - 105}, {1080, 100}}));
  // Below One come 10 of spacing and 150 of height, so 105 + 160 = 265. The last 5 of padding make
  // the list 270 high.
  EXPECT_EQ(inCanvas("Canvas/List/Two"), (Rect{{-540, 960 - 265}, {1080, 150}}));
  // The grid: three to a row, from the top left.
  EXPECT_EQ(inCanvas("Canvas/Grid/G2"), (Rect{{-350 + 420, 100}, {200, 100}}));
  // The fourth child wraps to the second row: from the grid's top at 200, down 100 for the first
  // row, 20 for the spacing and 100 for its own height, to -20.
  EXPECT_EQ(inCanvas("Canvas/Grid/G3"), (Rect{{-350, -20}, {200, 100}}));

  // An inactive child gives up its spacing as well as its height: 5 + 100 + 5 = 110.
  Named("Canvas/List/Two").SetActive(false);
  Frames(1);
  EXPECT_EQ(Named("Canvas/List").GetComponent<AnchoredRect>()->Size().y, 110);
}

} // namespace
