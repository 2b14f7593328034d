/*
 * Drives an animator through a small menu controller and checks which state it is in, what its
 * clips write to a child object and which events and behaviours run. The fixture writes clips, a
 * controller and a prefab as JSON, remounts the content so that they can be loaded, and creates a
 * scene. Open instantiates the prefab, the tests then set parameters, and Frames advances time by
 * a count of frames and a length for each. Probes and state behaviours report through the shared
 * journal, which tests clear before the stretch they want to look at. Tests that write further
 * assets remount before loading them.
 */
#include "engine/animation/animator.h"
#include "engine/animation/register.h"
#include "engine/scene/scene_fixture.h"
#include "engine/scene/time.h"

namespace Testing {

using namespace Engine;

/// An asset that any key names, for clips that swap assets.
struct Badge {
  std::string key;

  // Needs no file: a key gives a fresh Badge, except for "Art/Missing", whose null result lets a
  // test provoke the error for an asset that is not there.
  static std::shared_ptr<const Badge> Load(std::string_view key) {
    if (key == "Art/Missing") return nullptr;
    return std::make_shared<Badge>(Badge{std::string(key)});
  }
};

// A target for curves on component fields. Describe binds the names that clips use to the members,
// so a clip that asks for "colour" is refused, while "badge" takes asset keys and "tint" takes
// channels.
class BadgeHolder : public Component {
public:
  static void Describe(Type<BadgeHolder>& type) {
    type.Field("badge", &BadgeHolder::badge).Field("tint", &BadgeHolder::tint);
  }

  std::shared_ptr<const Badge> badge;
  // Starts white, so a curve on channel 3 alone must leave red at 1 while it changes alpha.
  Color tint = Colors::white;
};

/// Notes each state that an animator leaves.
class NoteExit : public StateBehaviour {
public:
  // Reads the name during the callback, which shows that the animator still reports the old state
  // at that point.
  void OnStateExit(Animator& animator) override { journal.push_back("exit:" + animator.StateName()); }
};

/// Sends its animator back to the start as it leaves a state.
class ResetOnExit : public StateBehaviour {
public:
  void OnStateExit(Animator& animator) override {
    // Noted before the reset, since the reset moves the animator to its entry state and the name
    // could then be another.
    journal.push_back("reset:" + animator.StateName());
    animator.ResetToDefaults();
  }
};

} // namespace Testing

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

class AnimatorTest : public SceneTest {
protected:
  // The types and behaviours are registered by name first, because the JSON below refers to them
  // by those names.
  AnimatorTest() {
    RegisterAnimationTypes();
    Types::Register<BadgeHolder>();
    StateBehaviours::Register<NoteExit>();
    StateBehaviours::Register<ResetOnExit>();
    // Gives no length, so the last key at 0.5 sets it: 0.1 seconds into the clip the normalized
    // time is 0.2. The channel numbers pick one component of a vector or colour, here y and alpha.
    Write("Animations/Menu/Show", R"({
      // Slides the panel up and fades its badge in, then says so.
      "curves": [
        {"path": "Panel", "property": "position", "channel": 1, "keys": [[0, -100], [0.5, 0, "EaseOutQuad"]]},
        {"path": "Panel", "component": "BadgeHolder", "field": "tint", "channel": 3, "keys": [[0, 0], [0.5, 1]]},
        {"path": "Panel", "component": "BadgeHolder", "field": "badge", "keys": [[0, "Art/Dim"], [0.25, "Art/Lit"]]}
      ],
      "events": [{"time": 0.5, "operation": "Say", "argument": "shown"}]})");
    // Its events sit on the two boundaries, time 0 and the clip's full length, where an event is
    // easily lost or fired twice.
    Write("Animations/Menu/Hide", R"({"length": 0.25,
      "curves": [{"path": "Panel", "property": "scale", "keys": [[0, [1, 1, 1]], [0.25, [0, 0, 1]]]},
                 {"path": "Panel", "property": "active", "keys": [[0, true], [0.25, false]]}],
      "events": [{"time": 0, "operation": "Say", "argument": "hiding"}, {"time": 0.25, "operation": "Poke"}]})");
    // Has no curves to take a length from and so states it. At the controller's speed of 2, one
    // loop of 0.2 lasts 0.1 seconds of game time.
    Write("Animations/Menu/Idle", R"({"length": 0.2, "loop": true,
      "events": [{"time": 0.1, "operation": "Say", "argument": "tick"}]})");
    // The entry is named because Hidden is not the first state listed. In Showing, the transition
    // on the boolean stands before the one on exit time, which matters when both hold. No
    // transition uses "Pressed", and the behaviour is named both with and without its namespace.
    Write("Animators/Menu", R"({
      "booleans": {"Menu_shown": false}, "triggers": ["Close", "Pressed"], "entry": "Hidden",
      "states": {
        "Showing": {"clip": "Animations/Menu/Show", "behaviours": ["NoteExit"],
                    "transitions": [{"to": "Hiding", "when": ["!Menu_shown"]}, {"to": "Idle", "exitTime": 1}]},
        "Idle": {"clip": "Animations/Menu/Idle", "speed": 2,
                 "transitions": [{"to": "Hiding", "when": ["!Menu_shown"]}]},
        "Hidden": {"transitions": [{"to": "Showing", "when": ["Menu_shown"]}]},
        "Hiding": {"clip": "Animations/Menu/Hide", "behaviours": ["Testing.NoteExit"],
                   "transitions": [{"to": "Hidden", "when": ["Menu_shown"]}]}
      },
      "anyState": [{"to": "Hidden", "when": ["Close"]}]})");
    Write("Prefabs/Menu", R"({"name": "Menu", "components": [
        {"type": "Probe", "label": "menu"}, {"type": "Engine.Animator", "controller": "Animators/Menu"}],
      "children": [{"name": "Panel", "components": [{"type": "BadgeHolder"}]}]})");
    Remount();
    Scenes::Create("Town");
  }

  // Fills menu and panel, so it has to run before Holder or any check on the panel.
  Animator& Open() {
    menu = Instantiate(Templates::Load("Prefabs/Menu"));
    panel = menu->Find("Panel");
    return *menu->GetComponent<Animator>();
  }

  /// What the probes were called to do, leaving out their frames.
  static std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& entry : journal) {
      // Filters by ending, so "menu:shown" and "exit:Showing" stay while the probes' start and
      // frame entries go.
      if (!entry.ends_with(":Frame") && !entry.ends_with(":Start")) calls.push_back(entry);
    }
    return calls;
  }

  BadgeHolder& Holder() const { return *panel->GetComponent<BadgeHolder>(); }

  Ref<Object> menu;
  Ref<Object> panel;
};

TEST_F(AnimatorTest, BooleansTriggersAndExitTimesMoveBetweenStates) {
  Animator& animator = Open();
  EXPECT_EQ(animator.StateName(), "Hidden");
  animator.SetBool("Menu_shown", true);
  EXPECT_EQ(animator.StateName(), "Hidden") << "parameters take effect in the animator's pass";
  // The transition and the frame's time fall in the same pass: 0.1 of 0.5 seconds gives 0.2, not
  // 0.
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Showing");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.2f);
  // Reaches exactly 0.5 of 0.5 seconds. The exit time is only acted on in the next pass, so
  // Showing can still be seen at 1.0.
  Frames(4, 0.1f);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Idle") << "left at its exit time";
  // With the frame that entered Idle this makes four: 4 * 0.1 seconds at speed 2 is 0.8, or four
  // loops of 0.2.
  Frames(3, 0.1f);
  EXPECT_NEAR(animator.NormalizedTime(), 4.0f, 1e-5f) << "a looping state's normalized time grows past 1, at speed 2";

  animator.SetTrigger("Close");
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Hidden");
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Showing") << "the trigger was consumed, and the boolean still holds";
  // Declared but used by no transition, so only the boolean can cause the move to Hiding.
  animator.SetTrigger("Pressed");
  animator.SetBool("Menu_shown", false);
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Hiding");
  // Eleven frames in Hiding come to 1.1 seconds, and 1.1 / 0.25 is 4.4.
  Frames(10, 0.1f);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 4.4f) << "a clip that does not loop also counts on past its end";

  // Drains earlier warnings, so that the list below holds just the three from the next calls.
  log.Take(Log::Level::Warning);
  // Differs from the declared name in one capital letter. The next call uses a name that exists,
  // but as a boolean and not as a trigger.
  animator.SetBool("Menu_Shown", true);
  animator.SetTrigger("Menu_shown");
  animator.Play("Nowhere");
  EXPECT_THAT(log.Take(Log::Level::Warning),
              ElementsAre(HasSubstr("Menu (Animator): the animator has no boolean \"Menu_Shown\"."),
                          HasSubstr("no trigger \"Menu_shown\""), HasSubstr("no state \"Nowhere\"")));
  EXPECT_FALSE(animator.GetBool("Menu_shown"));
}

TEST_F(AnimatorTest, ClipsSetPlacesFieldsAssetsAndActivityThroughTheirCurves) {
  Animator& animator = Open();
  animator.SetBool("Menu_shown", true);
  // Halfway through the clip: the ease gives 1 - (1 - 0.5)^2 = 0.75, so y is -25, while alpha
  // without an ease is 0.5. The badge has just reached its second key at 0.25.
  Frames(1, 0.25f);
  EXPECT_NEAR(panel->LocalPosition().y, -100 + 100 * 0.75f, 1e-4f) << "eased out to the second key";
  EXPECT_FLOAT_EQ(Holder().tint.a, 0.5f);
  EXPECT_FLOAT_EQ(Holder().tint.r, 1.0f) << "only the channel named";
  ASSERT_TRUE(Holder().badge);
  EXPECT_EQ(Holder().badge->key, "Art/Lit");
  Frames(1, 0.5f);
  EXPECT_EQ(panel->LocalPosition(), Vec3(0, 0, 0)) << "held at the last key";

  animator.SetBool("Menu_shown", false);
  // Showing stands at 0.75 of 0.5 seconds, so its exit time has passed as well. Hiding, listed
  // first, is taken over Idle.
  Frames(1, 0.125f);
  EXPECT_EQ(animator.StateName(), "Hiding");
  EXPECT_EQ(panel->LocalScale(), Vec3(0.5f, 0.5f, 1));
  // A boolean curve does not blend: it keeps its first value until the key at 0.25, which the next
  // frame reaches.
  EXPECT_TRUE(panel->IsActiveSelf());
  Frames(1, 0.125f);
  EXPECT_FALSE(panel->IsActiveSelf());
}

TEST_F(AnimatorTest, EventsAndExitBehavioursRunInTheAnimatorsOwnPass) {
  Write("Prefabs/Popup", R"({"name": "Popup", "components": [
      {"type": "Probe", "label": "popup"}, {"type": "Animator", "controller": "Animators/Popup"}]})");
  // The state's only transition leads back to itself, so the trigger restarts the clip, yet the
  // event at time 0 must be told once.
  Write("Animators/Popup", R"({"triggers": ["Again"], "states": {"Open": {"clip": "Animations/Menu/Hide",
      "transitions": [{"to": "Open", "when": ["Again"]}]}}})");
  Remount();
  const Ref<Object> popup = Instantiate(Templates::Load("Prefabs/Popup"));
  journal.clear();
  popup->GetComponent<Animator>()->SetTrigger("Again");
  EXPECT_THAT(Calls(), testing::IsEmpty()) << "nothing fires inside the instantiation or the parameter change";
  Frames(1, 0.1f);
  EXPECT_THAT(Calls(), ElementsAre("popup:hiding"));
  // Goes from 0.1 to 0.3 and so passes the end at 0.25. The clip does not loop, so later frames
  // add nothing.
  Frames(1, 0.2f);
  EXPECT_THAT(Calls(), ElementsAre("popup:hiding", "popup:Poke")) << "the event at the clip's end, once";
  Frames(3, 0.2f);
  EXPECT_EQ(Calls().size(), 2u);

  Animator& animator = Open();
  animator.SetBool("Menu_shown", true);
  journal.clear();
  Frames(1, 0.3f);
  Frames(1, 0.3f);
  EXPECT_THAT(Calls(), ElementsAre("menu:shown"));
  // Idle runs to 0.05 * 2 = 0.1, exactly where its event stands, and no tick is expected yet: an
  // event at the end of a frame's span is left to the next frame.
  Frames(1, 0.05f);
  EXPECT_EQ(animator.StateName(), "Idle");
  EXPECT_THAT(Calls(), ElementsAre("menu:shown", "exit:Showing")) << "the animator still names the state it leaves";
  journal.clear();
  // Covers clip time 0.1 to 0.8, with ticks at 0.1, 0.3, 0.5 and 0.7. The one at 0.1 counts
  // because a span includes its start.
  Frames(1, 0.35f);
  EXPECT_THAT(Calls(), ElementsAre("menu:tick", "menu:tick", "menu:tick", "menu:tick"))
      << "a looping clip fires its events in each loop that the frame goes through";

  // With no scaled time the span from 0 to 0 is empty, so even Hiding's event at time 0 stays
  // unfired although the state is entered.
  Time::SetScale(0);
  animator.Play("Hiding");
  journal.clear();
  Frames(1, 0.1f);
  EXPECT_EQ(animator.StateName(), "Hiding");
  EXPECT_THAT(Calls(), testing::IsEmpty()) << "no time passed in the state";
  Time::SetScale(1);
}

TEST_F(AnimatorTest, ResetToDefaultsGoesBackToTheControllersFirstValues) {
  Animator& animator = Open();
  animator.SetBool("Menu_shown", true);
  Frames(2, 0.1f);
  menu->SetActive(false);
  Frames(2, 0.1f);
  EXPECT_EQ(animator.StateName(), "Showing") << "a disabled animator keeps its state and stands still";
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.4f);
  // Works at once and on an inactive object, without waiting for a pass as parameters do.
  animator.ResetToDefaults();
  EXPECT_EQ(animator.StateName(), "Hidden");
  EXPECT_FALSE(animator.GetBool("Menu_shown"));
  menu->SetActive(true);
  Frames(2, 0.1f);
  EXPECT_EQ(animator.StateName(), "Hidden");

  // Names no entry, so the animator starts in First, the state written first.
  Write("Animators/Restless", R"({"triggers": ["Go"], "states": {
      "First": {"behaviours": ["ResetOnExit"], "transitions": [{"to": "End", "when": ["Go"]}]}, "End": {}}})");
  Write("Prefabs/Restless", R"({"name": "Restless", "components": [
      {"type": "Animator", "controller": "Animators/Restless"}]})");
  Remount();
  Animator& restless = *Instantiate(Templates::Load("Prefabs/Restless"))->GetComponent<Animator>();
  restless.SetTrigger("Go");
  journal.clear();
  // The reset comes in the middle of the move to End. It has to win: the animator stays in First,
  // and the frame's 0.1 seconds is not added to its time.
  Frames(1, 0.1f);
  EXPECT_THAT(Calls(), ElementsAre("reset:First")) << "a behaviour may reset its own animator as it leaves";
  EXPECT_EQ(restless.StateName(), "First");
  EXPECT_EQ(restless.NormalizedTime(), 0);
}

TEST_F(AnimatorTest, BrokenClipsAndControllersNameTheirFileAndPlace) {
  // Each pair is a controller's text and a part of the error it must give. The first has both an
  // unknown state and an unknown parameter, and the state is the one reported.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"states": {"A": {"transitions": [{"to": "B", "when": ["On"]}]}}})",
       "Animators/Broken.json: /states/A/transitions/0: There is no state \"B\"."},
      {R"({"states": {"A": {"transitions": [{"to": "A", "when": ["On"]}]}}})",
       "/states/A/transitions/0: There is no parameter \"On\"."},
      {R"({"triggers": ["Go"], "states": {"A": {"transitions": [{"to": "A", "when": ["!Go"]}]}}})",
       "A trigger cannot be negated."},
      {R"({"states": {"A": {"transitions": [{"to": "A"}]}}})", "A transition needs a condition or an exit time."},
      {R"({"states": {"A": {"behaviours": ["Nobody"]}}})", "/states/A/behaviours: There is no state behaviour"},
      {R"({"states": {"A": {"clip": "Animations/Nowhere"}}})",
       "/states/A/clip: There is no animation clip \"Animations/Nowhere\"."},
      {R"({"states": {"A": {}}, "entry": "B"})", "/entry: There is no state \"B\"."},
      {R"({"states": {"A": {"clip": "Animations/Broken"}}})", "Animations/Broken.json: /curves/0/keys/1: "},
      {R"({"states": {}})", "A controller has an object of states by name."},
  };
  // Written once for the case that refers to it, as the loop replaces only the controller. Its
  // second key gives two numbers where scale takes three.
  Write("Animations/Broken", R"({"curves": [{"property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [1, 1]]]}]})");
  for (const auto& [text, message] : cases) {
    Write("Animators/Broken", text);
    // Each turn overwrites the same key, so the content is mounted again before the load.
    Remount();
    try {
      AnimatorController::Load("Animators/Broken");
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "loaded: " << text;
    } catch (const FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << text;
    }
  }

  // The same scheme for clips alone. Channel 4 is one too many for tint, whose channels run from 0
  // to 3.
  const std::vector<std::pair<std::string, std::string>> clips{
      {R"({"curves": [{"path": "A", "component": "BadgeHolder", "field": "colour", "keys": [[0, 1]]}]})",
       "/curves/0/component: BadgeHolder has no field \"colour\"."},
      {R"({"curves": [{"component": "BadgeHolder", "field": "tint", "channel": 4, "keys": [[0, 1]]}]})",
       "/curves/0/keys: The field \"tint\" has no channel 4."},
      {R"({"curves": [{"component": "BadgeHolder", "field": "badge", "keys": [[0, "Art/Missing"]]}]})",
       "/curves/0/keys/0/1: There is no Badge \"Art/Missing\"."},
      {R"({"curves": [{"property": "size", "keys": [[0, 1]]}]})", "/curves/0/property: A property is"},
      {R"({"curves": [{"property": "active", "keys": [[0.5, true], [0.2, false]]}]})",
       "/curves/0/keys/1: Keys go in order of time."},
      {R"({"curves": [{"property": "position", "keys": [[0, 1, "EaseSideways"]]}]})",
       "Expected one of the names of Ease, found \"EaseSideways\"."},
      {R"({"events": [{"time": 1, "operation": "Whistle"}]})",
       "/events/0/operation: No component type has an operation \"Whistle\"."},
      {R"({"events": [{"time": 1, "operation": "Say", "argument": 3}]})", "/events/0/argument: Expected a text"},
      {R"({"events": [{"time": 1, "operation": "Poke", "type": "BadgeHolder"}]})",
       "BadgeHolder has no operation \"Poke\"."},
      {R"({"lenght": 1})", "A clip has no member \"lenght\"."},
  };
  for (const auto& [text, message] : clips) {
    Write("Animations/Broken", text);
    Remount();
    try {
      AnimationClip::Load("Animations/Broken");
      ADD_FAILURE() << "loaded: " << text;
    } catch (const FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr("Animations/Broken.json: ")) << text;
      EXPECT_THAT(error.what(), HasSubstr(message)) << text;
    }
  }

  Write("Scenes/Harbour", R"({"objects": [{"name": "Fade",
      "components": [{"type": "Animator", "controller": "Animators/Nowhere"}]}]})");
  Remount();
  // The inner handler checks the message, which names the scene file and the place within it, then
  // rethrows so that the outer check can see the exception's type.
  EXPECT_THROW(
      {
        try {
          Scenes::Load("Harbour");
        } catch (const FormatError& error) {
          EXPECT_THAT(error.what(), HasSubstr("Scenes/Harbour.json: /objects/0/components/0/controller: There is no "
                                              "AnimatorController \"Animators/Nowhere\"."));
          throw;
        }
      },
      FormatError);
}

} // namespace
