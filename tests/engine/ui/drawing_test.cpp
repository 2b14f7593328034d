/*
 * Checks what canvases put into a draw list: order, bounds, colours, clips, sliced and filled
 * images, and text from parsing through layout to the drawn texture. Most tests load a small
 * hierarchy, run a frame so that the layout settles, collect the items with DrawnBy and compare
 * them with numbers worked out by hand. On the test screen of 540 by 960 pixels a canvas unit is
 * half a pixel. Where canvases overlap or follow a camera, raycasts are checked against the same
 * places as the drawing.
 */
#include "engine/render/sorting_layers.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "ui_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

using UiDrawingTest = UiTest;

/// The bounds of an item's vertices, in screen pixels.
Rect Bounds(const DrawItem& item) {
  // The limits start inside out so that the first vertex sets both. An item that was counted but
  // not built has no vertices and gives no useful bounds.
  Vec2 low(1e9f), high(-1e9f);
  for (const Vertex& vertex : item.vertices) {
    low = glm::min(low, Vec2(vertex.position));
    high = glm::max(high, Vec2(vertex.position));
  }
  return Rect::Between(low, high);
}

TEST_F(UiDrawingTest, ACanvasDrawsInHierarchyOrderWithGroupsAndClips) {
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "AnchoredRect", "size": [400, 400]},
                                    {"type": "Image", "color": "#FF0000"}]},
    {"name": "Faded", "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [
      {"name": "Panel", "components": [{"type": "AnchoredRect", "size": [200, 200], "position": [0, 300]},
                                       {"type": "CanvasGroup", "alpha": 0.5},
                                       {"type": "Image", "color": "#00FF0080"}]}]},
    {"name": "Gone", "components": [{"type": "CanvasGroup", "alpha": 0}], "children": [
      {"name": "Unseen", "components": [{"type": "AnchoredRect"}, {"type": "Image"}]}]},
    {"name": "Window", "components": [{"type": "AnchoredRect", "size": [200, 100], "position": [0, -400]},
                                      {"type": "ClipRect"}], "children": [
      {"name": "Inside", "components": [{"type": "AnchoredRect", "size": [600, 600]}, {"type": "Image"}]}]}]}])");
  Frames(1);
  const DrawList list = DrawnBy(*Named("Canvas").GetComponent<Canvas>());
  // The three are Back, Panel and Inside. Window has no graphic itself and just clips what lies in
  // it.
  ASSERT_EQ(list.Items().size(), 3u) << "a graphic at opacity 0 draws nothing";

  // 400 units are 200 pixels, centred on (270, 480), so the lower left corner is at (170, 380).
  EXPECT_EQ(Bounds(list.Items()[0]), (Rect{{170, 380}, {200, 200}}));
  EXPECT_EQ(list.Items()[0].vertices[0].color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(list.Items()[0].clip);
  EXPECT_EQ(Bounds(list.Items()[1]), (Rect{{220, 580}, {100, 100}}));
  // Both groups and the image's own alpha count: 0.5 * 0.5 * 128 / 255 is about 0.125.
  EXPECT_NEAR(list.Items()[1].vertices[0].color.a, 0.5f * 0.5f * 128 / 255, 1e-3f) << "groups multiply";
  // An assertion rather than an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(list.Items()[2].clip);
  // The window's middle is 400 units, or 200 pixels, below the screen's, at y 280. The image
  // inside is larger than the window but does not widen the clip.
  EXPECT_EQ(*list.Items()[2].clip, (Rect{{220, 255}, {100, 50}})) << "the window's rectangle in pixels";

  // Counted, not built: the same items, each standing for as many vertices.
  const DrawList counted = DrawnBy(*Named("Canvas").GetComponent<Canvas>(), false);
  ASSERT_EQ(counted.Items().size(), list.Items().size());
  for (size_t index = 0; index < list.Items().size(); ++index) {
    const DrawItem& item = counted.Items()[index];
    EXPECT_TRUE(item.vertices.empty());
    // The item's vertex list is empty, yet its count must agree with what building it would have
    // made.
    EXPECT_EQ(item.VertexCount(), list.Items()[index].VertexCount());
    EXPECT_EQ(item.clip, list.Items()[index].clip);
    EXPECT_EQ(item.texture, list.Items()[index].texture);
  }
}

TEST_F(UiDrawingTest, ASlicedImageKeepsItsCornersAndAFilledOneIsCut) {
  auto texture = std::make_shared<Texture>(100, 100, std::vector<uint8_t>(100 * 100 * 4, 255));
  // The first two border values are the left and bottom widths, as the corner checked below shows.
  Sprite sprite{.texture = texture, .region = {{0, 0}, {100, 100}}, .border = {10, 20, 30, 40}};
  Ref<Object> canvas = CreateObject("Canvas", &Scenes::Create("Ui").NewRoot("Root"));
  canvas->AddComponent<Canvas>();
  Ref<Object> panel = CreateObject("Panel", canvas.Get());
  panel->AddComponent<AnchoredRect>().size = {400, 300};
  auto& image = panel->AddComponent<Image>();
  image.sprite = std::make_shared<Sprite>(sprite);
  image.imageType = ImageType::Sliced;
  Frames(1);

  DrawList list = DrawnBy(*canvas->GetComponent<Canvas>());
  ASSERT_EQ(list.Items().size(), 1u);
  // This refers into the list, so it must not be used after the list is assigned again below.
  const auto& vertices = list.Items()[0].vertices;
  // Slicing cuts the image into three by three parts with four vertices each.
  ASSERT_EQ(vertices.size(), 36u);
  // The bottom left corner: 10 by 20 units, which is 5 by 10 pixels, with the texture's corner.
  EXPECT_EQ(Rect::Between(Vec2(vertices[0].position), Vec2(vertices[2].position)), (Rect{{170, 405}, {5, 10}}));
  // The border is 10 and 20 of the texture's 100 pixels, so the corner ends at 0.1 and 0.2 however
  // large the panel is.
  EXPECT_NEAR(vertices[2].uv.x, 0.1f, 1e-5f);
  EXPECT_NEAR(vertices[2].uv.y, 0.2f, 1e-5f);

  image.imageType = ImageType::Filled;
  image.fillAmount = 0.25f;
  list = DrawnBy(*canvas->GetComponent<Canvas>());
  // A quarter of the 200 pixel width remains, from the left, at full height.
  EXPECT_EQ(Bounds(list.Items()[0]), (Rect{{170, 405}, {50, 150}}));
  // The texture is cut at the same quarter, so the picture is cropped and not squeezed.
  EXPECT_NEAR(list.Items()[0].vertices[2].uv.x, 0.25f, 1e-5f);
}

TEST_F(UiDrawingTest, RichTextSpansNestAndUnknownTagsStayText) {
  const auto spans =
      ParseRichText("a<b>b<color=#FF0000>c</color></b><size=20>d</size><x>e</b>", Colors::white, 40, true);
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, "a");
  // The text between the bold tag and the colour tag makes a span of its own; the next one adds
  // the colour and stays bold.
  EXPECT_TRUE(spans[1].bold);
  EXPECT_EQ(spans[2].text, "c");
  EXPECT_EQ(spans[2].color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(spans[2].bold);
  EXPECT_EQ(spans[3].size, 20);
  // The unknown tag stays as written, and so does the closing tag, since the bold it would end was
  // closed earlier. They join the letter in a single span.
  EXPECT_EQ(spans[4].text, "<x>e</b>");
  // With the last argument false no tags are read at all, not even known ones.
  EXPECT_EQ(ParseRichText("<b>plain</b>", Colors::white, 40, false)[0].text, "<b>plain</b>");
}

TEST_F(UiDrawingTest, LabelsWrapShrinkToFitAndBorrowMissingGlyphs) {
  // One label for each case: wrapping at words, shrinking to fit, breaking a long word, and a sign
  // that needs a second font. Shrinking is turned off for the first and third, so that they have
  // to wrap.
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Narrow", "components": [{"type": "AnchoredRect", "size": [300, 400]},
      {"type": "Label", "text": "Restore the harbour town", "fontSize": 60, "fit": false}]},
    {"name": "Fitted", "components": [{"type": "AnchoredRect", "size": [300, 80]},
      {"type": "Label", "text": "Restore the harbour town", "fontSize": 60, "minFontSize": 20}]},
    {"name": "Long", "components": [{"type": "AnchoredRect", "size": [200, 400]},
      {"type": "Label", "text": "unbreakablewordthatistoolong", "fontSize": 50, "fit": false}]},
    {"name": "Tick", "components": [{"type": "AnchoredRect", "size": [400, 100]},
      {"type": "Label", "text": "Done \u2713", "color": "#33405E"}]}]}])");
  Frames(1);
  // The argument is the number of pixels to a unit. Line widths are divided by the layout's scale
  // below to compare them with the box's 300 units.
  const auto& narrow = Named("Canvas/Narrow").GetComponent<Label>()->Layout(0.5f);
  EXPECT_GE(narrow.lines.size(), 2u);
  for (const auto& line : narrow.lines)
    EXPECT_LE(line.width / narrow.scale, 300.5f);
  EXPECT_EQ(testing::PrintToString(narrow.LineTexts()).find("  "), std::string::npos);

  const Label& fitted = *Named("Canvas/Fitted").GetComponent<Label>();
  // At 60 units the text is too large for a box of 300 by 80, so the size must drop, though not
  // below the label's minimum of 20.
  EXPECT_LT(fitted.FittedFontSize(0.5f), 60);
  EXPECT_GE(fitted.FittedFontSize(0.5f), 20);
  EXPECT_LE(fitted.Layout(0.5f).size.y, 80.5f);

  const auto& longWord = Named("Canvas/Long").GetComponent<Label>()->Layout(0.5f);
  EXPECT_GE(longWord.lines.size(), 2u) << "a word wider than the box is broken";
  std::string joined;
  for (const auto& text : longWord.LineTexts())
    joined += text;
  // Joining the pieces gives the word back: breaking it neither loses a letter nor adds a hyphen.
  EXPECT_EQ(joined, "unbreakablewordthatistoolong");

  const auto& tick = Named("Canvas/Tick").GetComponent<Label>()->Layout(0.5f);
  ASSERT_EQ(tick.lines.size(), 1u);
  ASSERT_EQ(tick.lines[0].runs.size(), 2u) << "the tick comes from another font";
  EXPECT_NE(tick.lines[0].runs[0].font, tick.lines[0].runs[1].font);

  // Drawn: one texture of the text, in its colour, in the middle of its box.
  const DrawList list = DrawnBy(*Named("Canvas").GetComponent<Canvas>());
  ASSERT_EQ(list.Items().size(), 4u);
  const auto& texture = *list.Items()[3].texture;
  bool inked = false;
  // Four bytes make a pixel and the fourth is alpha; the bound keeps the last read inside the
  // data.
  for (size_t pixel = 0; pixel + 3 < texture.Pixels().size(); pixel += 4) {
    // A fully covered pixel is sought because it must show the label's own colour, 33 in the first
    // byte and 5E in the third.
    if (texture.Pixels()[pixel + 3] == 255) {
      inked = true;
      EXPECT_EQ(texture.Pixels()[pixel], 0x33);
      EXPECT_EQ(texture.Pixels()[pixel + 2], 0x5E);
      break;
    }
  }
  EXPECT_TRUE(inked);
  const Vec3 corner = list.Items()[3].vertices[0].position;
  EXPECT_EQ(corner.x, std::round(corner.x)) << "on whole pixels, to stay sharp";
  EXPECT_EQ(corner.y, std::round(corner.y));
  // The tolerance of one pixel allows for moving the text onto whole pixels.
  EXPECT_NEAR(Bounds(list.Items()[3]).Center().x, 270, 1);
  EXPECT_NEAR(Bounds(list.Items()[3]).Center().y, 480, 1);
}

} // namespace

namespace {

using namespace Engine;
using namespace Testing;

TEST_F(UiDrawingTest, ACameraCanvasFillsTheCamerasViewAndItsObjectsLieWhereTheyAreDrawn) {
  SortingLayers::Set({"Default", "Board", "UI"});
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas", "mode": "Camera", "sortingLayer": "UI",
                                                     "sortingOrder": 5, "planeDistance": 10}],
    "children": [{"name": "Corner", "components": [{"type": "AnchoredRect", "anchorMin": [1, 1],
                  "anchorMax": [1, 1], "pivot": [1, 1], "size": [108, 192]}, {"type": "Image"}]}]}])");
  const auto& canvas = *Named("Canvas").GetComponent<Canvas>();
  EXPECT_FALSE(canvas.IsOverlay());
  // The view is 5.4 by 9.6 world units on 540 by 960 pixels, so a world unit is 100 pixels, and
  // its lower edge is at 1.2.
  const View camera{.viewProjection = glm::ortho(-2.7f, 2.7f, 1.2f, 10.8f, -1.0f, 1.0f),
                    .viewport = {{0, 0}, {540, 960}}};
  // The layer is its place in the list set above, counted from 0.
  EXPECT_EQ(canvas.Order(camera).layer, 2);
  EXPECT_EQ(canvas.Order(camera).order, 5);
  DrawList list;
  // Drawn once before the frame so that the canvas has been given this camera when its objects are
  // laid out. The items of this first pass are thrown away.
  canvas.Draw(list, camera);
  Frames(1);
  list.Clear();
  canvas.Draw(list, camera);
  ASSERT_EQ(list.Items().size(), 1u);
  // A tenth of the view's width and height, in its top right corner, in world units.
  const Vec3 topRight = list.Items()[0].vertices[2].position;
  EXPECT_NEAR(topRight.x, 2.7f, 1e-4f);
  EXPECT_NEAR(topRight.y, 10.8f, 1e-4f);
  // The image is 108 of 1080 units wide, a tenth of the view: 2.7 - 0.54 = 2.16.
  EXPECT_NEAR(list.Items()[0].vertices[0].position.x, 2.16f, 1e-4f);
  // The pivot is the image's top right corner, so the object's world position must match the
  // corner that was drawn.
  const Vec3 pivot = Named("Canvas/Corner").Position();
  EXPECT_NEAR(pivot.x, 2.7f, 1e-4f);
  EXPECT_NEAR(pivot.y, 10.8f, 1e-4f);
  // At 100 pixels to a unit this pixel is the world point (2.6, 10.7), inside the corner image.
  EXPECT_EQ(Raycasters::RaycastAll({530, 950}).front().object.Get(), &Named("Canvas/Corner"));
  EXPECT_FALSE(Raycasters::RaycastAll({530, 950}).front().overlay);
}

} // namespace

namespace {

using namespace Engine;
using namespace Testing;

TEST_F(UiDrawingTest, ANestedCanvasThatSortsOnItsOwnDrawsAndTakesTapsAboveItsParent) {
  // The cover comes last and fills the screen. Were the panel sorted with its parent, the cover
  // would be drawn over it and take its taps.
  LoadObjects(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "AnchoredRect", "size": [400, 400]}, {"type": "CanvasGroup",
      "alpha": 0.5}, {"type": "Canvas", "overrideSorting": true, "sortingOrder": 1}], "children": [
      {"name": "Inner", "components": [{"type": "AnchoredRect", "size": [200, 200]}, {"type": "Image"}]}]},
    {"name": "Cover", "components": [{"type": "AnchoredRect", "size": [1080, 1920]}, {"type": "Image"}]}]}])");
  Frames(1);
  const auto* outer = Named("Canvas").GetComponent<Canvas>();
  const auto* inner = Named("Canvas/Panel").GetComponent<Canvas>();
  EXPECT_EQ(DrawnBy(*outer).Items().size(), 1u) << "the outer canvas leaves the nested one out";
  const DrawList nested = DrawnBy(*inner);
  ASSERT_EQ(nested.Items().size(), 1u);
  EXPECT_EQ(Bounds(nested.Items()[0]), (Rect{{220, 430}, {100, 100}})) << "in the outer canvas's place and scale";
  // The group's opacity of 0.5 still applies, although the canvas on the same object sorts on its
  // own.
  EXPECT_FLOAT_EQ(nested.Items()[0].vertices[0].color.a, 0.5f);
  EXPECT_EQ(inner->Order(View{}).order, 1);
  // In the middle both graphics lie under the point and the nested one comes first; near the
  // screen's corner the nested canvas has nothing, so the cover is hit.
  EXPECT_EQ(Raycasters::RaycastAll({270, 480}).front().object.Get(), &Named("Canvas/Panel/Inner"));
  EXPECT_EQ(Raycasters::RaycastAll({10, 10}).front().object.Get(), &Named("Canvas/Cover"));
}

} // namespace

namespace {

using namespace Engine;
using namespace Testing;

TEST_F(UiDrawingTest, AHugeSizeTagIsHeldToATextureThatCanBeDrawn) {
  const auto layout = LayOutText(ParseRichText("<size=1000000>Sea</size>", Colors::white, 40, true), 1000.0f, 1, 1);
  // Stops the test here if there are no lines, as the next check indexes the first one.
  ASSERT_FALSE(layout.lines.empty());
  // The size is already held down during layout, from 1000000 to 1000 pixels, so the texture made
  // from it stays within 4096 on either side.
  EXPECT_EQ(layout.lines[0].runs[0].pixelSize, 1000);
  const auto texture = RenderText(layout, 0, nullptr);
  EXPECT_LE(texture->Width(), 4096);
  EXPECT_LE(texture->Height(), 4096);
}

} // namespace
