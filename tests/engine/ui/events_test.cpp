/*
 * Feeds pointer input to a small menu and checks who hears it: the button, an object in the world
 * or nobody. Each test loads the same menu, runs frames so that the input is handled, then looks
 * at click counters, component state, the hits from Raycasters or the shared journal. Both the
 * menu's probe and Listener write to that journal, so tests that read it clear it after the first
 * frame and go through Heard.
 */
#include "engine/ui/anchored_rect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events.h"
#include "ui_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

using EventsTest = UiTest;

/// A world object's stand-in for the colliders' raycaster: everything under the screen's left half.
class LeftHalf : public Raycaster {
public:
  // Registered for exactly its own lifetime, so a test keeps it as a local and leaves no raycaster
  // behind for the next one.
  explicit LeftHalf(Object& object) : object(&object) { Raycasters::Add(*this); }
  ~LeftHalf() override { Raycasters::Remove(*this); }
  void Raycast(Vec2 screen, std::vector<RaycastHit>& hits) const override {
    // 270 is the middle of the fixture's 540 pixel screen. Dividing by 100 makes the world
    // position easy to check: a tap at x 100 lands at world x 1.
    if (screen.x < 270) hits.push_back({.object = object.Get(), .worldPosition = Vec3(screen / 100.0f, 0)});
  }

private:
  Ref<Object> object;
};

/// Notes the pointer events it hears.
class Listener : public Component, public PointerDownHandler, public PointerUpHandler, public ClickHandler {
public:
  static void Describe(Type<Listener>&) {}
  void OnPointerDown(const PointerEvent&) override { journal.push_back(Name() + ":down"); }
  void OnPointerUp(const PointerEvent&) override { journal.push_back(Name() + ":up"); }
  void OnClick(const PointerEvent& event) override {
    journal.push_back(Name() + ":click");
    // The position gets its own entry after the click, and only if the event carries one.
    if (event.worldPosition) journal.push_back(Format("at {0}", event.worldPosition->x));
  }
};

/// The journal without the probe's frames.
std::vector<std::string> Heard() {
  std::vector<std::string> heard;
  // Keeps the order of the entries. Frame entries would make the expected lists depend on how many
  // frames a test runs.
  for (const std::string& entry : journal) {
    if (!entry.ends_with(":Frame")) heard.push_back(entry);
  }
  return heard;
}

// Sizes are in layout units, shown at half size. Play is 400 x 200 in the centre, so it covers x
// 170 to 370 and y 430 to 530 on the screen, and its caption x 195 to 345 and y 455 to 505.
// Blocker spans the full width from y 380 to 580, with a fully transparent image. The probe's
// label is what appears in the journal, while its id is what onClick targets.
constexpr const char* menu = R"([
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "AnchoredRect", "size": [400, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#bell", "operation": "Poke"}]}],
     "children": [{"name": "Caption", "components": [{"type": "AnchoredRect", "size": [300, 100]},
                                                     {"type": "Label", "text": "Play", "raycastTarget": true}]}]},
    {"name": "Group", "components": [{"type": "AnchoredRect", "size": [1080, 1920]},
                                     {"type": "CanvasGroup"}], "children": [
      {"name": "Blocker", "active": false, "components": [{"type": "AnchoredRect", "size": [1080, 400]},
                                                          {"type": "Image", "color": "#00000000"}]}]}]},
  {"name": "Bell", "id": "bell", "components": [{"type": "Testing.Probe", "label": "bell"}]}])";

TEST_F(EventsTest, ATapOnAButtonClicksItOnceAndItsCallsRun) {
  LoadObjects(menu);
  auto* play = Named("Canvas/Play").GetComponent<Button>();
  int clicks = 0;
  play->Clicked.Add([&] { ++clicks; });
  Frames(1);
  journal.clear();

  Input::PointerDown({270, 480});
  Frames(1);
  EXPECT_TRUE(play->IsPressed());
  Frames(3);
  // Two pixels off the press but still on the caption, so the release counts as the same tap.
  Input::PointerUp({272, 482});
  Frames(3);
  EXPECT_EQ(clicks, 1) << "a tap on the caption inside the button clicks the button";
  EXPECT_THAT(Heard(), ElementsAre("bell:Poke"));
  EXPECT_FALSE(play->IsPressed());

  // Going up elsewhere is no click; nor is a tap beside the button.
  Input::PointerDown({270, 480});
  // The press starts on the button and the release lands far outside it. The later tap at x 20 is
  // level with the button but left of its edge at 170.
  Frames(1);
  Input::PointerMove({20, 20});
  Frames(1);
  Input::PointerUp({20, 20});
  Frames(1);
  Tap({20, 480});
  EXPECT_EQ(clicks, 1);
}

// Needs the menu loaded, as it dereferences both lookups. The panel starts inactive and is looked
// up from its active parent.
Object& Blocker() {
  return *FindObject("Canvas/Group")->Find("Blocker");
}

TEST_F(EventsTest, GroupsBlockAndPassTapsEachByItsOwnSwitch) {
  LoadObjects(menu);
  auto* play = Named("Canvas/Play").GetComponent<Button>();
  auto* group = Named("Canvas/Group").GetComponent<CanvasGroup>();
  int clicks = 0;
  play->Clicked.Add([&] { ++clicks; });
  Frames(1);

  // An invisible panel above the button blocks the tap, and stops blocking when its group lets taps through.
  Blocker().SetActive(true);
  Tap({270, 480});
  EXPECT_EQ(clicks, 0);
  // Only the group changes here; the panel stays active above the button. The switch is left off,
  // so the group cannot affect the checks that follow.
  group->blocksRaycasts = false;
  Tap({270, 480});
  EXPECT_EQ(clicks, 1);

  // A group that turns input off keeps its button from clicking, though it is visible and hit; one at opacity 0
  // still takes taps.
  Blocker().SetActive(false);
  auto& own = Named("Canvas/Play").AddComponent<CanvasGroup>();
  own.interactable = false;
  Tap({270, 480});
  EXPECT_EQ(clicks, 1);
  // The caption is still the front hit although the click was refused: interactable decides
  // whether the button reacts, not whether the raycast finds it.
  EXPECT_EQ(Raycasters::RaycastAll({270, 480}).front().object.Get(), &Named("Canvas/Play/Caption"));
  own.interactable = true;
  own.alpha = 0;
  Tap({270, 480});
  EXPECT_EQ(clicks, 2);
  own.blocksRaycasts = false;
  // The group sits on Play itself, so the caption below it stops being hit too, and nothing else
  // lies at that point.
  EXPECT_THAT(Raycasters::RaycastAll({270, 480}), IsEmpty());
}

TEST_F(EventsTest, WorldObjectsHearTapsThatNoUiTakes) {
  // Listener is local to this test file, so the test registers it itself before adding it to an
  // object.
  Types::Register<Listener>();
  LoadObjects(menu);
  Ref<Object> house = CreateObject("House");
  house->AddComponent<Listener>();
  const LeftHalf colliders(*house);
  Frames(1);
  journal.clear();

  Tap({100, 100});
  EXPECT_THAT(Heard(), ElementsAre("House:down", "House:up", "House:click", "at 1"));
  journal.clear();
  // At x 260 both LeftHalf and the caption are hit. Only the button's call shows up, so the house
  // gets neither the press nor the release.
  Tap({260, 480});
  EXPECT_THAT(Heard(), ElementsAre("bell:Poke")) << "the overlay lies above the world";

  // The level's event system switched off: nothing hears taps.
  journal.clear();
  Named("EventSystem").SetActive(false);
  Tap({100, 100});
  EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(EventsTest, AButtonAnswersAPressAndGreysWhenItCannotBeUsed) {
  LoadObjects(menu);
  Object& object = Named("Canvas/Play");
  auto* play = object.GetComponent<Button>();
  auto* image = object.GetComponent<Image>();
  Frames(1);
  Input::PointerDown({270, 480});
  // Ten frames give the press time to reach its full effect before the value is compared; the same
  // wait follows each release.
  Frames(10);
  EXPECT_NEAR(object.LocalScale().x, play->pressedScale, 1e-5f);
  Input::PointerUp({270, 480});
  Frames(10);
  EXPECT_EQ(object.LocalScale(), Vec3(1));

  // Switched while the button is up and back at scale 1, so the second press starts from a neutral
  // state.
  play->response = PressResponse::Tint;
  Input::PointerDown({270, 480});
  Frames(10);
  EXPECT_EQ(image->tint, play->pressedColor);
  Input::PointerUp({270, 480});
  Frames(10);
  EXPECT_EQ(image->tint, Colors::white);
  // No pointer is involved: the disabled colour has to appear within one frame of the switch.
  play->interactable = false;
  Frames(1);
  EXPECT_EQ(image->tint, play->disabledColor);
}

} // namespace

namespace {

using namespace Engine;
using namespace Testing;

TEST_F(EventsTest, AButtonMayCloseItsOwnMenuAndAFailingActionIsLogged) {
  LoadObjects(menu);
  auto* play = Named("Canvas/Play").GetComponent<Button>();
  // The handlers run in the order added: the first destroys the canvas the button belongs to, the
  // second throws, and the third must not be reached. The play pointer is not used after the tap.
  play->Clicked.Add([] { Destroy(FindObject("Canvas")); });
  play->Clicked.Add([] { throw std::runtime_error("sail torn"); });
  int later = 0;
  play->Clicked.Add([&] { ++later; });
  Frames(1);
  // Drops errors logged so far, so the count after the tap covers the throwing handler alone.
  log.TakeErrors();
  journal.clear();
  Tap({270, 480});
  EXPECT_EQ(FindObject("Canvas"), nullptr);
  EXPECT_EQ(later, 0) << "an event stops at a handler that throws";
  EXPECT_EQ(log.TakeErrors().size(), 1u);
  EXPECT_THAT(Heard(), testing::ElementsAre("bell:Poke")) << "the button's calls still ran";
  Frames(2);
  // The destroyed canvas must also be gone from the raycasters, or taps would still find its
  // button.
  EXPECT_TRUE(Raycasters::RaycastAll({270, 480}).empty());
}

} // namespace
