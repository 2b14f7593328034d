/*
 * Works a slider, a scrolled list, a text input and a dropdown through pointer and key input, and
 * checks their values, rectangles and draw lists. Each test loads its objects from JSON, where a
 * "#id" links a control to its parts, and runs frames between an input and the checks so that
 * input and layout are handled. Pointer positions are screen pixels with y upwards and the middle
 * at (270, 480). A pixel is two canvas units, so sizes in the JSON come out halved on the screen.
 */
#include "engine/ui/anchored_rect.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "ui_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;

using ControlsTest = UiTest;

TEST_F(ControlsTest, ASliderFollowsTheFingerAndShowsItsValue) {
  // The fill is given no width of its own: the slider has to stretch it to match the value.
  LoadObjects(R"([{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Volume", "components": [{"type": "AnchoredRect", "size": [800, 100]}, {"type": "Image"},
        {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "fill": "#fill", "handle": "#handle"}],
       "children": [
        {"name": "Fill", "id": "fill", "components": [{"type": "AnchoredRect", "anchorMin": [0, 0],
                                                       "anchorMax": [0, 1], "size": [0, 0]}, {"type": "Image"}]},
        {"name": "Handle", "id": "handle", "components": [{"type": "AnchoredRect", "size": [40, 100]}]}]}]}])");
  auto* slider = Named("Canvas/Volume").GetComponent<Slider>();
  Frames(1);

  // The slider spans 70 to 470 on the screen: a press at 3/8 of it, then a drag to its far end and beyond.
  Input::PointerDown({220, 480});
  Frames(1);
  // The press lies 150 of 400 pixels along, which is 0.375 of the maximum 10.
  EXPECT_EQ(slider->Value(), 4) << "3.75 rounds to a whole number";
  Input::PointerMove({600, 480});
  Frames(1);
  Input::PointerUp({600, 480});
  Frames(2);
  // The finger went to 600, past the slider's end at 470, and the value is held at the maximum.
  EXPECT_EQ(slider->Value(), 10);
  EXPECT_NEAR(Named("Canvas/Volume/Fill").GetComponent<AnchoredRect>()->ScreenRect().size.x, 400, 0.01f);

  // A progress bar that is set by code and ignores the finger.
  slider->interactable = false;
  // Code may still set the value while the finger may not: the tap at 100 would otherwise give
  // 0.75, rounded to 1.
  slider->SetValue(5);
  Frames(1);
  Tap({100, 480});
  EXPECT_EQ(slider->Value(), 5);
  EXPECT_NEAR(Named("Canvas/Volume/Fill").GetComponent<AnchoredRect>()->ScreenRect().size.x, 200, 0.01f);
  // Half of 400 pixels from the left edge at 70 puts the handle's middle at 270.
  EXPECT_NEAR(Named("Canvas/Volume/Handle").GetComponent<AnchoredRect>()->ScreenRect().Center().x, 270, 0.01f);
}

// A window of 800 by 1000 units, on the screen 70 to 470 across and 230 to 730 up. The content
// hangs from the window's top edge by its anchors and pivot, and takes its height from its six
// rows.
constexpr const char* list = R"([{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "components": [{"type": "AnchoredRect", "size": [800, 1000]}, {"type": "Image"},
      {"type": "ClipRect"}, {"type": "ScrollView", "content": "#content"}],
     "children": [
      {"name": "Content", "id": "content", "components": [
        {"type": "AnchoredRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0]},
        {"type": "VerticalLayout", "spacing": 20, "stretchChildren": true, "fitContent": true}],
       "children": [
        {"template": "Prefabs/Row"}, {"template": "Prefabs/Row"}, {"template": "Prefabs/Row"},
        {"template": "Prefabs/Row"}, {"template": "Prefabs/Row"}, {"template": "Prefabs/Row"}]}]}]}])";

TEST_F(ControlsTest, AScrolledListMovesWithTheFingerSpringsBackAndClicksOnlyOnATap) {
  // A row has a height but no width, which the list's layout supplies by stretching it. The
  // template must be written before the list that names it is loaded.
  Write("Prefabs/Row", R"({"name": "Row", "components": [{"type": "AnchoredRect", "size": [0, 300]},
    {"type": "Image"}, {"type": "Button"}]})");
  LoadObjects(list);
  Object& content = Named("Canvas/View/Content");
  int clicks = 0;
  for (const auto& row : content.Children())
    row->GetComponent<Button>()->Clicked.Add([&] { ++clicks; });
  Frames(1);
  // The layout has run by now: six rows and five gaps make 1900 units, more than the window's
  // 1000, so there is something to scroll.
  ASSERT_EQ(content.GetComponent<AnchoredRect>()->Size().y, 6 * 300 + 5 * 20);
  // Scrolling is measured from this resting place, with larger values for content moved up.
  const float top = content.LocalPosition().y;

  // Up by 200 pixels is 400 units, with the finger on a row: the list scrolls, the row does not click.
  Input::PointerDown({270, 300});
  Frames(1);
  for (int step = 1; step <= 4; ++step) {
    Input::PointerMove({270, 300 + 50 * step});
    Frames(1);
  }
  EXPECT_NEAR(content.LocalPosition().y - top, 400, 0.5f);
  Input::PointerUp({270, 500});
  Frames(1);
  EXPECT_EQ(clicks, 0);
  // Two seconds, for the glide to die away before the position is judged.
  Frames(120);
  EXPECT_GT(content.LocalPosition().y - top, 400) << "it glides on after the finger lets go";
  EXPECT_LE(content.LocalPosition().y - top, 1100.5f) << "and comes to rest inside its bounds";

  // A long pull the other way takes it back to its top, where it rests.
  Drag({270, 720}, {270, 100});
  Frames(120);
  EXPECT_NEAR(content.LocalPosition().y, top, 0.5f);

  // Pulled down past its top it follows ever more slowly, and springs back.
  Drag({270, 500}, {270, 300});
  // The finger went down 200 pixels, or 400 units. Past the end the list moves with it, but by
  // less than that.
  EXPECT_LT(content.LocalPosition().y - top, 0);
  EXPECT_GT(content.LocalPosition().y - top, -400);
  Frames(120);
  EXPECT_NEAR(content.LocalPosition().y, top, 0.5f);

  // Back at rest the first row covers 580 to 730, so this tap falls on it. It is the one click
  // counted in the whole test.
  Tap({270, 700});
  EXPECT_EQ(clicks, 1);
  // Clipped: a row below the window is neither drawn there nor hit.
  EXPECT_TRUE(Raycasters::RaycastAll({270, 200}).empty() ||
              Raycasters::RaycastAll({270, 200}).front().object.Get() != &content.Child(5));
  const DrawList drawn = DrawnBy(*Named("Canvas").GetComponent<Canvas>());
  // The window's own image and six rows. Rows out of sight still give an item, and the clip
  // rectangle is what keeps them from showing.
  ASSERT_EQ(drawn.Items().size(), 7u);
  EXPECT_EQ(drawn.Items()[6].clip, (Rect{{70, 230}, {400, 500}}));
}

// The password field is centred at (270, 630) on the screen and the dropdown at (270, 330), which
// the taps below aim at. The dropdown's list is anchored to its lower edge with the pivot on top,
// so it hangs downwards. List and item start inactive; the item is the pattern for the option
// rows.
constexpr const char* form = R"([{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Password", "components": [{"type": "AnchoredRect", "size": [600, 100], "position": [0, 300]},
      {"type": "Image"},
      {"type": "TextInput", "label": "#shown", "placeholder": "#hint", "masked": true, "characterLimit": 12}],
     "children": [
      {"name": "Shown", "id": "shown", "components": [{"type": "AnchoredRect", "size": [560, 80]}, {"type": "Label"}]},
      {"name": "Hint", "id": "hint", "components": [{"type": "AnchoredRect", "size": [560, 80]},
                                                    {"type": "Label", "text": "Password"}]}]},
    {"name": "Mode", "components": [{"type": "AnchoredRect", "size": [600, 100], "position": [0, -300]},
      {"type": "Image"}, {"type": "Dropdown", "options": ["Sea", "Leaf", "Sun"], "caption": "#caption",
                          "list": "#list", "item": "#item"}],
     "children": [
      {"name": "Caption", "id": "caption", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]},
      {"name": "List", "id": "list", "active": false, "components": [
        {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1], "size": [0, 300]},
        {"type": "Image"}, {"type": "VerticalLayout", "stretchChildren": true}], "children": [
        {"name": "Item", "id": "item", "active": false, "components": [
          {"type": "AnchoredRect", "size": [0, 100]}, {"type": "Button"}, {"type": "Image"}],
         "children": [{"name": "Text", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]}]}]}]}]}])";

TEST_F(ControlsTest, ATextInputTakesTypingWhileFocusedAndMasksPasswords) {
  LoadObjects(form);
  auto* input = Named("Canvas/Password").GetComponent<TextInput>();
  auto* shown = Named("Canvas/Password/Shown").GetComponent<Label>();
  Frames(1);

  Input::Type("ignored");
  Frames(1);
  EXPECT_EQ(input->Text(), "") << "no typing before a tap";
  Tap({270, 630});
  EXPECT_TRUE(input->IsEditing());
  // FindObject passes over inactive objects, so null here means that the hint is hidden.
  EXPECT_EQ(FindObject("Canvas/Password/Hint"), nullptr) << "the placeholder goes while editing";
  Input::Type("harbour");
  Frames(1);
  Input::Type("lights!");
  Frames(1);
  // The two pieces make 14 characters, "harbourlights!", of which the limit of 12 keeps the first
  // ones. The backspace then leaves 11, the number of dots expected below.
  EXPECT_EQ(input->Text(), "harbourlight") << "cut to the limit";
  Input::KeyDown(Input::Key::Backspace);
  Frames(1);
  Input::KeyUp(Input::Key::Backspace);
  EXPECT_EQ(input->Text(), "harbourligh");
  std::string dots;
  for (int count = 0; count < 11; ++count)
    dots += "\u2022";
  // Both forms are accepted because the caret need not be showing in this very frame.
  EXPECT_TRUE(shown->text == dots || shown->text == dots + "|") << shown->text << ": a dot a character, and the caret";
  EXPECT_FALSE(shown->rich);

  // A tap elsewhere ends the edit.
  Tap({20, 20});
  // Ending the edit keeps the text, and what is typed afterwards goes nowhere.
  EXPECT_FALSE(input->IsEditing());
  Input::Type("more");
  Frames(1);
  EXPECT_EQ(input->Text(), "harbourligh");

  // One that is not interactable cannot be focused, as a fixed e-mail address.
  input->interactable = false;
  Tap({270, 630});
  EXPECT_FALSE(input->IsEditing());
}

TEST_F(ControlsTest, ADropdownOpensItsListChoosesAndClosesOnATapOutside) {
  LoadObjects(form);
  auto* dropdown = Named("Canvas/Mode").GetComponent<Dropdown>();
  Frames(1);
  EXPECT_EQ(Named("Canvas/Mode/Caption").GetComponent<Label>()->text, "Sea");

  Tap({270, 330});
  ASSERT_TRUE(dropdown->IsShown());
  Frames(1);
  // The list hangs below the dropdown, one row of 100 units (50 pixels) an option, over the blocker.
  Object* second = FindObject("Canvas/DropdownBlocker/List/Item 1");
  // While open, the list sits under a blocker directly below the canvas, with its rows named by an
  // index from 0, so "Item 1" is the second option.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetComponentInChildren<Label>()->text, "Leaf");
  const Rect row = second->GetComponent<AnchoredRect>()->ScreenRect();
  // The dropdown is 50 pixels high around 330, so its lower edge is at 305. The second row's
  // middle lies one and a half rows of 50 below that.
  EXPECT_NEAR(row.Center().y, 305 - 75, 0.5f) << "the second row";
  Tap(row.Center());
  EXPECT_FALSE(dropdown->IsShown());
  EXPECT_EQ(dropdown->Value(), 1);
  Frames(1);
  EXPECT_EQ(Named("Canvas/Mode/Caption").GetComponent<Label>()->text, "Leaf");

  // Open again, then a tap outside closes it without a choice, and what lay below does not hear it.
  Tap({270, 330});
  ASSERT_TRUE(dropdown->IsShown());
  // This point is on the password field, which an earlier test focuses with the same tap. Here the
  // blocker has to take it first.
  Tap({270, 630});
  EXPECT_FALSE(dropdown->IsShown());
  EXPECT_FALSE(Named("Canvas/Password").GetComponent<TextInput>()->IsEditing());
  Frames(1);
  // A frame is run before looking, since a destroyed object lasts until the end of its frame.
  EXPECT_EQ(FindObject("Canvas/DropdownBlocker"), nullptr);
  // The list is back under its dropdown, and its one child is the pattern item: the rows made for
  // the options are gone.
  EXPECT_EQ(Named("Canvas/Mode").Find("List")->ChildCount(), 1);
}

} // namespace
