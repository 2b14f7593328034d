/*
 * Drives the immediate-mode GUI through whole frames and checks what it drew and which clicks and
 * drags it took. A Painter component runs a function set by the test in every GUI pass; the tests
 * feed pointer events to Input, advance frames, and read the result from Gui::LastShown or from
 * counters the function changes. Input and the screen size are shared by all tests, so the fixture
 * sets the size and cancels the input at the end. Points are given from the top left and flipped
 * before they reach Input.
 */
#include "engine/core/screen.h"
#include "engine/gui/gui.h"
#include "engine/gui/register.h"
#include "engine/input/input.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/register.h"

#include <gmock/gmock.h>

namespace {

using Engine::Rect;
using Engine::Vec2;

/// Draws what the test gives it on every pass.
class Painter : public Engine::Component {
public:
  static void Describe(Engine::Type<Painter>&) {}
  std::function<void()> paint;
  int passes = 0;
  int depth = 0;

protected:
  void OnGui() override {
    // Counted before the check for a function, so a painter with nothing to draw still shows that
    // its pass ran.
    ++passes;
    if (paint) paint();
  }
  // Greater depths are drawn earlier and so lie underneath.
  int GuiDepth() const override { return depth; }
};

class GuiTest : public Testing::SceneTest {
protected:
  // The types are registered before the painter is added, and the scene exists before the object
  // is created in it. This painter is the first one made, which decides its place among painters
  // of equal depth.
  GuiTest() {
    Engine::RegisterGuiTypes();
    Engine::Types::Register<Painter>();
    Engine::Screen::SetSize(540, 960);
    Engine::Scenes::Create("Gui");
    painter = &Engine::CreateObject("Painter")->AddComponent<Painter>();
  }
  // Keeps a finger that is still down from reaching into the next test.
  ~GuiTest() override { Engine::Input::Cancel(); }

  /// Pixels from the top left, as the GUI measures, to the input's, from the bottom left.
  static Vec2 FromTop(Vec2 point) { return {point.x, 960 - point.y}; }

  // Press and release each get a frame of their own, so the GUI sees the finger down on a button
  // before it sees it lifted.
  static void Tap(Vec2 atFromTop) {
    Engine::Input::PointerDown(FromTop(atFromTop));
    Frames(1);
    Engine::Input::PointerUp(FromTop(atFromTop));
    Frames(1);
  }

  // Finds the first entry with exactly this text, so a test should give its texts distinct names.
  // The pointer leads into the list of the last frame: look it up again after running further
  // frames.
  static const Engine::Gui::Shown* ShownText(std::string_view text) {
    for (const auto& shown : Engine::Gui::LastShown()) {
      if (shown.text == text) return &shown;
    }
    return nullptr;
  }

  Painter* painter = nullptr;
};

TEST_F(GuiTest, RunsAMeasuringAndADrawingPassAFrameAndShowsWhatWasDrawn) {
  // Called in both passes, though only the drawing pass is meant to show the label.
  painter->paint = [] { Engine::Gui::Label({{10, 20}, {200, 40}}, "Hello", Engine::GuiStyle{}); };
  Frames(1);
  EXPECT_EQ(painter->passes, 2);
  const auto* shown = ShownText("Hello");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rect, (Rect{{10, 20}, {200, 40}}));
  EXPECT_FALSE(Engine::Gui::InPass());
}

TEST_F(GuiTest, AComponentOfASmallerDepthDrawsOverThoseOfAGreaterOneWhenEverItCameToLife) {
  // Drawn in order: what comes later lies on top.
  const auto painterAt = [](const std::string& text, int depth) {
    auto& added = Engine::CreateObject(text)->AddComponent<Painter>();
    added.depth = depth;
    // The text is captured by value, because the parameter is gone by the time the frame calls
    // this function.
    added.paint = [text] { Engine::Gui::Label({{0, 0}, {540, 960}}, text, Engine::GuiStyle{}); };
  };
  painterAt("Over all", -1);
  painter->paint = [] { Engine::Gui::Label({{0, 0}, {540, 960}}, "First at 0", Engine::GuiStyle{}); };
  painterAt("Below all", 2);
  painterAt("Second at 0", 0);
  painterAt("Below the first ones", 1);
  Frames(1);
  // The depths run 2, 1, 0, 0, -1. The two at 0 keep the order in which they were made, the
  // fixture's painter first.
  std::vector<std::string> order;
  for (const auto& shown : Engine::Gui::LastShown())
    order.push_back(shown.text);
  EXPECT_THAT(order,
              testing::ElementsAre("Below all", "Below the first ones", "First at 0", "Second at 0", "Over all"));
}

TEST_F(GuiTest, APainterStoppedOrStartedAgainByAnotherInAPassWaitsForTheNextFrame) {
  auto& stopped = Engine::CreateObject("Stopped")->AddComponent<Painter>();
  auto& restarted = Engine::CreateObject("Restarted")->AddComponent<Painter>();
  Frames(1);
  ASSERT_EQ(restarted.passes, 2);
  // All three painters have depth 0 and this one was made first, so it switches the others before
  // their turn in the pass. It does so again in the second pass of the frame.
  painter->paint = [&] {
    stopped.SetEnabled(false);
    restarted.SetEnabled(false);
    restarted.SetEnabled(true);
  };
  // The frame above already counted two passes on each; start again from zero.
  stopped.passes = restarted.passes = 0;
  Frames(1);
  EXPECT_EQ(stopped.passes, 0);
  EXPECT_EQ(restarted.passes, 0) << "live again, but later than the pass began";
  // With the switching gone, the restarted painter gets its two passes again, while the stopped
  // one stays disabled.
  painter->paint = nullptr;
  Frames(1);
  EXPECT_EQ(stopped.passes, 0);
  EXPECT_EQ(restarted.passes, 2);
}

TEST_F(GuiTest, AClickFiresOnceForTheFirstButtonUnderTheFinger) {
  int first = 0, second = 0, elsewhere = 0;
  // First and Second share one rect, so a single tap lies on both. The counters rise in whichever
  // pass Button returns true, so a click reported in both passes would count twice.
  painter->paint = [&] {
    if (Engine::Gui::Button({{100, 100}, {200, 80}}, "First")) ++first;
    if (Engine::Gui::Button({{100, 100}, {200, 80}}, "Second")) ++second;
    if (Engine::Gui::Button({{100, 300}, {200, 80}}, "Elsewhere")) ++elsewhere;
  };
  Tap({150, 140});
  // Further frames without input show that the click isn't reported again.
  Frames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(elsewhere, 0);

  // Down on one button and up on another clicks neither.
  Engine::Input::PointerDown(FromTop({150, 140}));
  Frames(1);
  // From y 140, inside the first rect, to y 340, inside the one that spans 300 to 380.
  Engine::Input::PointerMove(FromTop({150, 340}));
  Frames(1);
  Engine::Input::PointerUp(FromTop({150, 340}));
  Frames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(GuiTest, OnlyAButtonThatWasUnderTheFingerWhenItWentDownIsClicked) {
  bool drawn = false;
  std::string text = "Late";
  int clicks = 0;
  // Reads drawn and text by reference, so the test can make the button appear or change between
  // two frames while the finger stays down.
  painter->paint = [&] {
    if (drawn && Engine::Gui::Button({{100, 100}, {200, 80}}, text)) ++clicks;
  };
  // Down where nothing is drawn, then the button appears under the finger: neither lifting the finger there, nor
  // dragging it in from the side, clicks it.
  Engine::Input::PointerDown(FromTop({150, 140}));
  Frames(1);
  drawn = true;
  Frames(1);
  Engine::Input::PointerUp(FromTop({150, 140}));
  Frames(2);
  EXPECT_EQ(clicks, 0);

  drawn = false;
  // Well below the button, which ends at y 180; the finger is dragged onto it afterwards.
  Engine::Input::PointerDown(FromTop({150, 400}));
  Frames(1);
  drawn = true;
  Engine::Input::PointerMove(FromTop({150, 140}));
  Frames(1);
  Engine::Input::PointerUp(FromTop({150, 140}));
  Frames(2);
  EXPECT_EQ(clicks, 0);

  // Down on one button that another replaces under the finger: the other is not clicked either.
  Engine::Input::PointerDown(FromTop({150, 140}));
  Frames(1);
  // The rect stays the same, yet with a new text it has to count as another button.
  text = "Replaced";
  Frames(1);
  Engine::Input::PointerUp(FromTop({150, 140}));
  Frames(2);
  EXPECT_EQ(clicks, 0);

  // The next press and release on it clicks it once.
  Tap({150, 140});
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, GroupsMoveAndClipWhatTheyHold) {
  painter->paint = [] {
    // The group's corner is added to what it holds, and its 50 by 50 pixels cut off the rest: it
    // ends at x 150 and y 250.
    Engine::Gui::BeginGroup({{100, 200}, {50, 50}});
    Engine::Gui::Label({{10, 10}, {100, 20}}, "Inside", Engine::GuiStyle{});
    Engine::Gui::Label({{60, 60}, {100, 20}}, "Outside", Engine::GuiStyle{});
    Engine::Gui::EndGroup();
    Engine::Gui::Label({{0, 0}, {100, 20}}, "After", Engine::GuiStyle{});
  };
  Frames(1);
  ASSERT_NE(ShownText("Inside"), nullptr);
  // The corner is 100 + 10 and 200 + 10. The width of 100 is cut to 150 - 110 = 40, while the
  // height of 20 fits.
  EXPECT_EQ(ShownText("Inside")->rect, (Rect{{110, 210}, {40, 20}}));
  // It would start at (160, 260), outside the group altogether, so it isn't listed at all.
  EXPECT_EQ(ShownText("Outside"), nullptr);
  ASSERT_NE(ShownText("After"), nullptr);
  // Ending the group gives the old origin back.
  EXPECT_EQ(ShownText("After")->rect.min, Vec2(0, 0));
}

TEST_F(GuiTest, AnAreaStacksItsBoxesAndSharesWhatIsLeftAmongThoseThatStretch) {
  // Without margins the boxes touch, so the sums below can be compared exactly.
  Engine::GuiStyle label = Engine::Gui::Skin().label;
  label.margin = {};
  Engine::GuiStyle button = Engine::Gui::Skin().button;
  button.margin = {};
  painter->paint = [&] {
    Engine::GuiLayout::BeginArea({{0, 0}, {540, 960}});
    Engine::GuiLayout::BeginVertical();
    Engine::GuiLayout::Label("Title", label);
    // Both the row and the last label want to stretch; the limit decides how the height is shared
    // between them.
    Engine::GuiLayout::BeginHorizontal({.maxHeight = 100});
    Engine::GuiLayout::Button("Left", button, {.expandHeight = true});
    Engine::GuiLayout::Button("Right", button, {.expandHeight = true});
    Engine::GuiLayout::EndHorizontal();
    Engine::GuiLayout::Label("Last", label, {.expandHeight = true});
    Engine::GuiLayout::EndVertical();
    Engine::GuiLayout::EndArea();
  };
  Frames(1);
  const auto* title = ShownText("Title");
  const auto* left = ShownText("Left");
  const auto* right = ShownText("Right");
  const auto* last = ShownText("Last");
  ASSERT_TRUE(title && left && right && last);
  EXPECT_EQ(title->rect.min, Vec2(0, 0));
  EXPECT_EQ(title->rect.size.x, 540);
  // The row stops at its most height, and the last label takes the rest.
  EXPECT_EQ(left->rect.min.y, title->rect.size.y);
  EXPECT_EQ(left->rect.size.y, 100);
  EXPECT_EQ(right->rect.min.y, left->rect.min.y);
  // The two buttons fill the width of the area between them, without a gap.
  EXPECT_EQ(left->rect.size.x + right->rect.size.x, 540);
  EXPECT_EQ(right->rect.min.x, left->rect.size.x);
  EXPECT_NEAR(last->rect.Max().y, 960, 0.5f);
}

TEST_F(GuiTest, AScrollViewShowsItsContentThroughAWindowAndAFingerScrollsIt) {
  Vec2 position{0};
  std::string text;
  // Eighty lines make the content much taller than the area of 600 pixels, so there is something
  // to scroll.
  for (int line = 0; line < 80; ++line)
    text += Engine::Format("Line {0}\n", line);
  Engine::GuiStyle bar = Engine::Gui::Skin().verticalScrollbar;
  // A bar of known width puts the right edge of the window at 540 - 100 = 440.
  bar.fixedWidth = 100;
  painter->paint = [&] {
    Engine::GuiLayout::BeginArea({{0, 0}, {540, 600}});
    Engine::GuiLayout::Label("Head", Engine::Gui::Skin().label);
    // The view takes the old position and returns the new one. The caller keeps it, so dropping
    // the assignment would lose the scrolling.
    position = Engine::GuiLayout::BeginScrollView(position, Engine::Gui::Skin().horizontalScrollbar, bar);
    Engine::GuiLayout::Label(text, Engine::Gui::Skin().label);
    Engine::GuiLayout::EndScrollView();
    Engine::GuiLayout::EndArea();
  };
  Frames(1);
  const auto* content = ShownText(text);
  ASSERT_NE(content, nullptr);
  // Clipped to the window, which leaves room for the bar.
  EXPECT_LE(content->rect.Max().y, 600.5f);
  EXPECT_LE(content->rect.Max().x, 440.5f);

  Engine::Input::PointerDown(FromTop({200, 400}));
  Frames(1);
  // The finger moves up by 100 pixels, and the content follows it by the same distance.
  Engine::Input::PointerMove(FromTop({200, 300}));
  Frames(1);
  Engine::Input::PointerUp(FromTop({200, 300}));
  Frames(1);
  EXPECT_NEAR(position.y, 100, 0.5f);

  // It stops at the end of the content.
  for (int drag = 0; drag < 30; ++drag) {
    Engine::Input::PointerDown(FromTop({200, 500}));
    Frames(1);
    Engine::Input::PointerMove(FromTop({200, 100}));
    Frames(1);
    Engine::Input::PointerUp(FromTop({200, 100}));
    Frames(1);
  }
  // Thirty drags of 400 pixels asked for 12000 in all. Whatever the height of the text, one more
  // drag must leave the position where it is.
  const float most = position.y;
  EXPECT_GT(most, 100);
  Engine::Input::PointerDown(FromTop({200, 500}));
  Frames(1);
  Engine::Input::PointerMove(FromTop({200, 100}));
  Frames(1);
  Engine::Input::PointerUp(FromTop({200, 100}));
  Frames(1);
  EXPECT_EQ(position.y, most);

  // A finger that went down before the view was there does not drag it.
  const auto paint = painter->paint;
  painter->paint = nullptr;
  // Back to the top, so a drag taken by mistake would show as a position above 0.
  position = Vec2(0);
  Engine::Input::PointerDown(FromTop({200, 400}));
  Frames(1);
  // The view comes back while the finger is already down, before it moves.
  painter->paint = paint;
  Frames(1);
  Engine::Input::PointerMove(FromTop({200, 300}));
  Frames(1);
  Engine::Input::PointerUp(FromTop({200, 300}));
  Frames(1);
  EXPECT_EQ(position.y, 0);
}

TEST_F(GuiTest, APassThatThrowsLeavesNothingOpenForTheNext) {
  bool fail = true;
  painter->paint = [&] {
    Engine::Gui::BeginGroup({{100, 100}, {10, 10}});
    Engine::GuiLayout::BeginArea({{0, 0}, {10, 10}});
    // Leaves both the group and the area open. If they stayed open, "Free" in a later frame would
    // be moved to (100, 100) and clipped to ten pixels.
    if (fail) throw std::runtime_error("drawing failed");
    Engine::GuiLayout::EndArea();
    Engine::Gui::EndGroup();
  };
  // Made after the first painter and of the same depth, so it draws right after the one that
  // throws.
  auto* second = &Engine::CreateObject("Second")->AddComponent<Painter>();
  second->paint = [] { Engine::Gui::Label({{0, 0}, {100, 30}}, "Free", Engine::GuiStyle{}); };
  Frames(1);
  EXPECT_EQ(log.TakeErrors().size(), 2u); // once a pass
  fail = false;
  Frames(1);
  ASSERT_NE(ShownText("Free"), nullptr);
  EXPECT_EQ(ShownText("Free")->rect.min, Vec2(0, 0));
}

} // namespace

namespace {

TEST_F(GuiTest, WhatTheGuiDrawsSolidTakesTheTouchFromTheCanvasBelow) {
  Engine::RegisterUiTypes();
  // The canvas button is anchored from corner to corner, so it lies under the whole screen. A
  // click on it pokes the probe, which writes "below:Poke" to the journal.
  Write("Scenes/Below", R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "AnchoredRect"}], "children": [
      {"name": "Button", "components": [
        {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "#probe", "operation": "Poke"}]}]},
      {"name": "Probe", "id": "probe", "components": [{"type": "Probe", "label": "below"}]}]}]})");
  Remount();
  // Loaded in addition, because the painter in the first scene must live on to draw over the
  // canvas.
  Engine::Scenes::Load("Below", Engine::LoadMode::Additive);
  int clicks = 0;
  painter->paint = [&] {
    if (Engine::Gui::Button({{0, 0}, {540, 200}}, "Over")) ++clicks;
    Engine::Gui::Label({{0, 400}, {540, 100}}, "Only text", Engine::GuiStyle{});
  };
  Frames(2);
  // Drops what was written while loading, so that the journal speaks of the taps alone.
  Testing::journal.clear();
  // Inside the GUI button, which covers y 0 to 200; the second tap at y 450 meets just the label.
  Tap({270, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(Testing::journal, testing::Not(testing::Contains("below:Poke")));
  // Text alone lets the touch through.
  Tap({270, 450});
  EXPECT_THAT(Testing::journal, testing::Contains("below:Poke"));
}

} // namespace
