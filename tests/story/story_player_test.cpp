/*
 * Plays stories through the real story player and narrative runtime, and checks how the town is
 * hidden, given back and told of the end. The fixture replaces the town's hooks with lambdas that
 * write to a journal, so the order of calls can be compared as a list of strings. A test writes a
 * script into a temporary folder mounted beside the built content, starts it, and moves the loop
 * on in fixed frames. Player, runtime, commands, input and loop are shared by the process, so the
 * destructor takes them down after the test.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "platform/narrative/command.h"
#include "platform/narrative/runtime.h"
#include "shell/app_interface.h"
#include "shell/loading/fade_manager.h"
#include "story/story_commands.h"
#include "story/story_player.h"
#include "story/story_surroundings.h"
#include "support/log_capture.h"
#include "support/small_town.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

namespace Runtime = Platform::Narrative::Runtime;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// The story player over the shipped story content, with the town around it recorded as a journal.
class StoryPlayerTest : public testing::Test {
protected:
  // The order matters: types are registered and the content is mounted before the scene loads, and
  // the hooks and the player are in place before the story player is added.
  StoryPlayerTest() {
    App::RegisterAllTypes();
    Testing::WriteSmallTown(content);
    Mount();
    Engine::Scenes::Load("Town");
    StorySurroundings& town = StorySurroundings::Current();
    town.toggleMainUI = [this](bool shown) { journal.push_back(shown ? "ui on" : "ui off"); };
    town.showLocation = [this](bool shown) { journal.push_back(shown ? "location on" : "location off"); };
    town.enableMainEventSystem = [this](bool on) { journal.push_back(on ? "events on" : "events off"); };
    town.recordFunnelStep = [this](const std::string& name) { journal.push_back("funnel " + name); };
    town.recordStoryScriptError = [this](const std::string& name, const std::string& message) {
      journal.push_back("error " + name + ": " + message);
    };
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    AppInterface& app = AppInterface::CreateInstance();
    story = &Engine::CreateObject("StoryPlayer", &app.GetObject())->AddComponent<StoryPlayer>();
    app.StoryPlayer = story;
    Engine::Task<> init = story->InitStoryScript();
    // Loading has to finish without a frame being run; Get then passes on an error it may have
    // met.
    EXPECT_TRUE(init.IsDone());
    init.Get();
    StoryPlayer::StoryScriptEndedEvent.Add([this] { journal.push_back("ended"); });
  }

  ~StoryPlayerTest() override {
    // The event is static and its handlers capture the fixture, so they have to go before the
    // fixture does. The same holds for the hooks cleared next.
    StoryPlayer::StoryScriptEndedEvent.Clear();
    StorySurroundings::Current() = {};
    Player::instance.reset();
    Runtime::Shutdown();
    Platform::Narrative::Commands::Reset();
    // Registers the story's own commands again after the reset, so that the next test finds them.
    StoryScriptCustomCommands::RegisterStoryCommands();
    Engine::Input::Cancel();
    Engine::Loop::Reset();
  }

  void Mount() { Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()}); }
  // A script can be played once the content is mounted again, which this does after writing it.
  void Script(const std::string& name, std::string_view text) {
    content.Write("Story/Scripts/" + name + ".txt", text);
    Mount();
  }

  // Game time, not real time: Seconds(3) runs about 150 frames, and may overshoot by less than one
  // frame.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }
  // Press and release lie a frame apart, so the loop sees the pointer held down; the frames after
  // that let the story react.
  static void Tap() {
    Engine::Input::PointerDown({270, 700});
    Engine::Loop::Frame(0.02f);
    Engine::Input::PointerUp({270, 700});
    Seconds(0.06f);
  }
  static Engine::Camera& CameraOf(std::string_view name) {
    return *Engine::FindObject(name)->GetComponent<Engine::Camera>();
  }
  static bool FadeIsOn() { return FadeManager::Instance->fadeAnim->GetBool("On"); }
  // For stories that start within the call. A failed assertion leaves this helper, not the test
  // that called it.
  static void Play(Engine::Task<> task) {
    ASSERT_TRUE(task.IsDone());
    task.Get();
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  StoryPlayer* story = nullptr;
  std::vector<std::string> journal;
};

TEST_F(StoryPlayerTest, TheOpeningStoryHidesTheTownPlaysToItsExitAndGivesTheTownBack) {
  // The fade is put on first, so that finding it off later shows that the story opened it.
  FadeManager::Instance->ToggleFade(true, false);
  Play(story->PlayScript("Opening"));
  EXPECT_THAT(journal, ElementsAre("ui off", "location off", "events off", "funnel dialogue_Opening_start"));
  EXPECT_FALSE(FadeIsOn()) << "the fade opens once the story plays";
  EXPECT_EQ(Player::instance->lastPlayedStoryScriptName, "Opening");
  EXPECT_EQ(Player::instance->lastPlayedStoryScriptState, StoryPlayer::StoryState::JustStarted);
  EXPECT_TRUE(Runtime::Root().IsActiveSelf());
  EXPECT_TRUE(Runtime::IsInputProcessing());
  EXPECT_THAT(CameraOf("MainSceneCamera").Stack(), ElementsAre(&Runtime::Camera()));
  EXPECT_TRUE(Runtime::Camera().IsEnabled());
  journal.clear();

  // The journal was just cleared, so its first new entry marks the end of the story. At most 40
  // lines are tapped through, so a story that does not end fails the test and does not hang it.
  for (int line = 0; line < 40 && journal.empty(); ++line) {
    Seconds(3);
    Tap();
  }
  Seconds(11);
  // The town comes back in the reverse of the order in which it was hidden, and the end is
  // announced last, when handlers find it restored.
  EXPECT_THAT(journal, ElementsAre("funnel dialogue_Opening_complete", "events on", "location on", "ui on", "ended"));
  EXPECT_EQ(Player::instance->lastPlayedStoryScriptState, StoryPlayer::StoryState::IsCompleted);
  EXPECT_FALSE(Runtime::Root().IsActiveSelf());
  EXPECT_FALSE(Runtime::IsInputProcessing());
  EXPECT_THAT(CameraOf("MainSceneCamera").Stack(), IsEmpty());
  EXPECT_FALSE(Runtime::Camera().IsEnabled());
  EXPECT_FALSE(story->CurrentScriptName());
}

TEST_F(StoryPlayerTest, TheExitScriptLeavesTheFadeAsItIs) {
  FadeManager::Instance->ToggleFade(true, false);
  Play(story->PlayScript("Exit"));
  Seconds(0.1f);
  // The town is hidden and given back as for other stories, but the fade put on above stays.
  EXPECT_TRUE(FadeIsOn());
  EXPECT_THAT(journal, ElementsAre("ui off", "location off", "events off", "funnel dialogue_Exit_start",
                                   "funnel dialogue_Exit_complete", "events on", "location on", "ui on", "ended"));
}

TEST_F(StoryPlayerTest, AnEndHandlerMayStartTheNextStoryAndMayRemoveItself) {
  Script("Wave", "@char ELLIOT.Happy visible=true\n@exit\n");
  Script("Next", "@char ELLIOT.Happy visible=true\n@funnelStep step=next_played\nYOU: Onwards!\n@exit\n");
  StoryPlayer::StoryScriptEndedEvent.Clear();
  // Declared ahead of the handler, which captures it by reference and needs its own id in order to
  // remove itself.
  Engine::HandlerId first{};
  first = StoryPlayer::StoryScriptEndedEvent.Add([&] {
    StoryPlayer::StoryScriptEndedEvent.Remove(first);
    journal.push_back("first");
    story->PlayScript("Next");
  });
  StoryPlayer::StoryScriptEndedEvent.Add([&] { journal.push_back("second"); });
  Play(story->PlayScript("Wave"));
  Seconds(0.1f);
  // Removing the first handler while the event is raised must not skip the second. The journal
  // also holds the entries of both stories, so neither the order nor the rest is checked.
  EXPECT_THAT(journal, testing::IsSupersetOf({"first", "second", "funnel next_played"}));
  // The figure of the next story is not swept away with the last one's at the end of the frame.
  const Engine::Object* figure = Runtime::GetStage().characters->Find("ELLIOT");
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->IsActiveSelf());
  // Next waits for a tap at its spoken line, so it is still playing here.
  EXPECT_EQ(story->CurrentScriptName(), "Next");
  EXPECT_TRUE(Runtime::Player().IsPlaying());
  EXPECT_TRUE(Runtime::Root().IsActiveSelf()) << "the next story holds the stage";
}

TEST_F(StoryPlayerTest, ABarkSetsItsVariablesPlaysOverTheTownAndRestoresAutoPlay) {
  Platform::Narrative::CustomVariables& variables = Runtime::Variables();
  StoryScriptData data{.displayAvatar = true,
                       .characterAvatar = StoryScriptData::StoryScriptAvatars::ELLIOT,
                       .characterAppearance = "Happy",
                       .characterPos = {0.3f, 0.25f, 0},
                       .characterScale = 1.5f};
  Player::instance->AvatarChoices() = std::map<std::string, int>{{"ELLIOT", 2}, {"YOU", 1}};
  story->PlayCharacterResponse("ELLIOT", "Lovely work on the quay!", data);
  // The variables are set within the call, before a frame runs. Numbers become text without
  // trailing zeros, and the position keeps x and y and drops z.
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseName"), "ELLIOT");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseText"), "Lovely work on the quay!");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseVisible"), "True");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseAvatar"), "ELLIOT.Happy");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseScale"), "1.5");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponsePos"), "0.3,0.25");
  EXPECT_THAT(journal, ElementsAre("events off", "ui off")) << "the location stays in view";
  EXPECT_THAT(CameraOf("Camera_ISO_Size5").Stack(), ElementsAre(&Runtime::Camera()));
  EXPECT_TRUE(Runtime::Player().IsAutoPlayEnabled());
  // The bark closes by auto play, so the delay is raised while it stands; the value 2.5 is back at
  // its end.
  EXPECT_EQ(Runtime::ScriptConfiguration().minAutoPlayDelay, 10);
  Seconds(1);
  // The chosen look is added to the appearance: Happy with choice 2 gives Happy_2.
  EXPECT_EQ(Runtime::GetCharacters().AvatarTexturePath("ELLIOT"), "ELLIOT/Happy_2");
  EXPECT_EQ(Runtime::GetStage().textLabel->text, "Lovely work on the quay!");

  journal.clear();
  // With the second before, 10 s have passed and the bark still stands; the next second ends it.
  Seconds(9);
  EXPECT_THAT(journal, IsEmpty()) << "a bark stays 10 s";
  Seconds(1);
  EXPECT_THAT(journal, ElementsAre("funnel dialogue__complete", "events on", "location on", "ui on", "ended"))
      << "a bark leaves the script name as it was";
  EXPECT_FALSE(Runtime::Player().IsAutoPlayEnabled());
  EXPECT_EQ(Runtime::ScriptConfiguration().minAutoPlayDelay, 2.5f);

  // Without an avatar only the name, the text and the visibility change.
  story->PlayCharacterResponse("YOU", "Hmm.",
                               StoryScriptData{.characterAvatar = StoryScriptData::StoryScriptAvatars::YOU});
  // With displayAvatar off, the avatar and the position keep the values of the bark before.
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseVisible"), "False");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseAvatar"), "ELLIOT.Happy");
  EXPECT_EQ(variables.GetVariableValue("CharacterResponsePos"), "0.3,0.25");
  Seconds(0.5f);
  EXPECT_FALSE(Runtime::GetCharacters().Get("YOU").visible) << "the line with the avatar did not run";

  story->PlayCharacterResponse(
      "YOU", "Right.",
      StoryScriptData{.displayAvatar = true, .characterAvatar = StoryScriptData::StoryScriptAvatars::YOU});
  // No appearance is given, so the avatar is the bare name without a dot.
  EXPECT_EQ(variables.GetVariableValue("CharacterResponseAvatar"), "YOU");
}

TEST_F(StoryPlayerTest, TheCharCommandAddsThePlayersLookToTheAppearance) {
  // The funnel steps serve as probes: each one runs right after a @char line and records what that
  // line did.
  Script("Looks", "@char ELLIOT.Happy\n@funnelStep step=a\n@char ELLIOT.Wave\n@funnelStep step=b\n"
                  "@char YOU.Happy\n@funnelStep step=c\n@char YOU.Happy avatar=NoNe\n@funnelStep step=d\n@exit\n");
  // YOU has no look chosen, and no picture "YOU/Happy": it takes its default.
  std::vector<std::string> seen;
  StorySurroundings::Current().recordFunnelStep = [&](const std::string& step) {
    // Lets the one-letter probes through and passes over the longer names that the player itself
    // sends at start and end.
    if (step.size() > 1) return;
    seen.push_back(step + " " + Runtime::GetCharacters().AvatarTexturePath("ELLIOT").value_or("-") + " " +
                   Runtime::GetCharacters().AvatarTexturePath("YOU").value_or("-") + " " +
                   Runtime::GetCharacters().Get("ELLIOT").appearance);
  };
  Player::instance->AvatarChoices() = std::map<std::string, int>{{"ELLIOT", 2}};
  Play(story->PlayScript("Looks"));
  Seconds(0.2f);
  // Happy_2 has a picture. Wave_2 has none, so the default is shown while the appearance keeps its
  // name. YOU gets no suffix, and avatar=NoNe takes its picture away whatever the case of the
  // letters.
  EXPECT_THAT(seen, ElementsAre("a ELLIOT/Happy_2 - Happy_2", "b ELLIOT/Default - Wave_2",
                                "c ELLIOT/Default YOU/Default Wave_2", "d ELLIOT/Default - Wave_2"));
}

TEST_F(StoryPlayerTest, AScriptThatCannotPlayIsReportedAndGivesTheTownBack) {
  Script("Broken", "ELLIOT: Hello!\n@sail away\n@exit\n");
  // Play would pass on an exception, so the error has to arrive through the log and the journal
  // instead.
  Play(story->PlayScript("Broken"));
  EXPECT_THAT(
      log.TakeErrors(),
      ElementsAre(HasSubstr("Error reading script Broken: Script Broken, line 2: there is no command \"sail\"")));
  // The start is recorded before the error, so the town was already hidden and has to be given
  // back in the usual order. No tap is needed to get past the first line.
  EXPECT_THAT(journal, ElementsAre("ui off", "location off", "events off", "funnel dialogue_Broken_start",
                                   "error Broken: Script Broken, line 2: there is no command \"sail\"", "events on",
                                   "location on", "ui on", "ended"));
  EXPECT_FALSE(Runtime::Root().IsActiveSelf());
  EXPECT_FALSE(Runtime::IsInputProcessing());
  EXPECT_FALSE(FadeIsOn());
}

} // namespace
