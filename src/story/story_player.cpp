/*
 * Plays story scripts over the town, either a named script or a character's response, and gives
 * screen and input back afterwards. InitStoryScript has to finish first, because it fetches the
 * camera, root object and settings that the other methods use. A story normally ends when its
 * "exit" command calls StopPlaying; when playing throws, Recover cleans up instead. Both raise
 * StoryScriptEndedEvent as their last step.
 */
#include "story/story_player.h"

#include "engine/core/enum_names.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/scene/object.h"
#include "meta/player/player.h"
#include "platform/narrative/runtime.h"
#include "services/analytics/logging_util.h"
#include "shell/loading/fade_manager.h"
#include "story/story_surroundings.h"

namespace Narrative = Platform::Narrative;

namespace {

// Null when the object is not found or has no camera; the story camera is then enabled without
// joining a stack.
Engine::Camera* CameraOf(std::string_view objectName) {
  Engine::Object* object = Engine::FindObject(objectName);
  return object ? object->GetComponent<Engine::Camera>() : nullptr;
}

std::string Decimal(float value) {
  return Engine::Format("{0}", value);
}

} // namespace

Engine::Task<> StoryPlayer::InitStoryScript() {
  co_await Narrative::Runtime::Initialize();
  _storyScriptMainCamera = &Narrative::Runtime::Camera();
  // Stays off until OverlayStoryScriptCameraOnScene puts it over a scene camera.
  _storyScriptMainCamera->SetEnabled(false);
  _storyScriptRuntimeObj = &Narrative::Runtime::Root();
  if (const int location = Engine::Layers::IndexOf("Location"); location >= 0) {
    // Takes one layer out of what the story camera draws: at index 8, the bit 256 is cleared and
    // the others stay. The check above matters because shifting by a negative index is undefined.
    _storyScriptMainCamera->SetCullingMask(_storyScriptMainCamera->CullingMask() & ~(1 << location));
  }
  _scriptConfig = &Narrative::Runtime::ScriptConfiguration();
  _textConfig = &Narrative::Runtime::TextConfiguration();
  // Remembered because PlayResponse changes both settings; StopPlaying and Recover put them back.
  defaultAutoDelay = _scriptConfig->minAutoPlayDelay;
  defaultAuto = _textConfig->autoDefault;
}

void StoryPlayer::TransitioIntoStory() {
  _storyScriptRuntimeObj->SetActive(true);
  StorySurroundings::Current().ToggleMainUI(false);
  StorySurroundings::Current().ShowLocation(false);
  StorySurroundings::Current().EnableMainEventSystem(false);
}

// Undoes TransitioIntoStory in reverse order.
void StoryPlayer::TransitionOutofStory() {
  StorySurroundings::Current().EnableMainEventSystem(true);
  StorySurroundings::Current().ShowLocation(true);
  StorySurroundings::Current().ToggleMainUI(true);
  _storyScriptRuntimeObj->SetActive(false);
}

void StoryPlayer::OverlayStoryScriptCameraOnScene(Engine::Camera* onCam) {
  _storyScriptRuntimeObj = &Narrative::Runtime::Root();
  if (!_storyScriptMainCamera) {
    Engine::Log::Error("A story cannot play without a story camera.");
    return;
  }
  _storyScriptMainCamera->SetEnabled(true);
  // Remembered so that RemoveStoryScriptCameraFromScene takes the story camera out of the same
  // stack it was added to.
  _sceneCamera = onCam;
  _storyScriptMainCamera->SetRenderType(Engine::Camera::RenderType::Overlay);
  if (onCam) {
    std::vector<Engine::Ref<Engine::Camera>>& stack = onCam->Stack();
    // One story may start before the last has taken its camera away, and the stack should hold it
    // only once.
    if (std::ranges::find(stack, _storyScriptMainCamera) == stack.end()) stack.push_back(_storyScriptMainCamera);
  }
}

void StoryPlayer::RemoveStoryScriptCameraFromScene() {
  // Either camera may have gone in the meantime, so each is checked on its own.
  if (Engine::Camera* scene = _sceneCamera.Get()) std::erase(scene->Stack(), _storyScriptMainCamera);
  if (Engine::Camera* story = _storyScriptMainCamera.Get()) story->SetEnabled(false);
}

Engine::Task<> StoryPlayer::PlayScript(std::string scriptName) {
  return Play(std::move(scriptName));
}

Engine::Task<> StoryPlayer::Play(std::string scriptName) {
  TransitioIntoStory();
  _currentScriptName = scriptName;
  // Noted before the first wait, so the player's data names this script even if it never reaches
  // its end.
  if (Player* player = Player::instance.get()) {
    player->lastPlayedStoryScriptName = scriptName;
    player->lastPlayedStoryScriptState = StoryState::JustStarted;
  }
  StorySurroundings::Current().RecordFunnelStep(
      LoggingUtil::CreateFunnelStepEventForStory(scriptName, LoggingUtil::START_EVENT_TYPE));
  // Clears what an earlier script left behind; characters and variables are then set up anew
  // before the script can use them.
  co_await Narrative::Runtime::ResetState();
  Narrative::Runtime::SetInputProcessing(true);
  co_await Narrative::Runtime::GetCharacters().Initialize();
  co_await Narrative::Runtime::Variables().Initialize();
  OverlayStoryScriptCameraOnScene(CameraOf("MainSceneCamera"));
  std::exception_ptr failure;
  try {
    co_await Narrative::Runtime::Player().PreloadAndPlay(scriptName);
    // Playing is under way, so the black screen is lifted; for the script named "Exit" the fade is
    // left as it is.
    if (scriptName != "Exit") {
      if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Recover(scriptName, failure);
}

// Does not wait for the response; its end is announced by StoryScriptEndedEvent.
void StoryPlayer::PlayCharacterResponse(std::string charName, std::string textBody, StoryScriptData data) {
  PlayResponse(std::move(charName), std::move(textBody), std::move(data));
}

// Lighter than Play: the location stays visible, the engine's state is not reset, and neither the
// script name nor the player's story state is recorded.
Engine::Task<> StoryPlayer::PlayResponse(std::string charName, std::string textBody, StoryScriptData data) {
  _storyScriptRuntimeObj->SetActive(true);
  StorySurroundings::Current().EnableMainEventSystem(false);
  Narrative::Runtime::SetInputProcessing(true);
  OverlayStoryScriptCameraOnScene(CameraOf("Camera_ISO_Size5"));
  std::exception_ptr failure;
  try {
    Narrative::CustomVariables& variables = Narrative::Runtime::Variables();
    // The response script is the same for all characters and takes its content from these
    // variables, so they must be set before it plays.
    variables.SetVariableValue("CharacterResponseName", charName);
    variables.SetVariableValue("CharacterResponseText", textBody);
    variables.SetVariableValue("CharacterResponseVisible", data.displayAvatar ? "True" : "False");
    if (data.displayAvatar) {
      std::string avatar(Engine::EnumName(data.characterAvatar));
      // The appearance follows the avatar's name after a dot, as in "Ann.Happy"; without one, the
      // name stands alone.
      if (!data.characterAppearance.empty()) avatar += "." + data.characterAppearance;
      variables.SetVariableValue("CharacterResponseAvatar", avatar);
      variables.SetVariableValue("CharacterResponseScale", Decimal(data.characterScale));
      // Both coordinates go into one text: 0.5 and 2.5 give "0.5,2.5".
      variables.SetVariableValue("CharacterResponsePos",
                                 Decimal(data.characterPos.x) + "," + Decimal(data.characterPos.y));
    }
    // The response moves on by itself, with a minimum delay of 10 between steps; both settings
    // last until StopPlaying or Recover.
    Narrative::Runtime::Player().SetAutoPlayEnabled(true);
    _scriptConfig->minAutoPlayDelay = 10;
    StorySurroundings::Current().ToggleMainUI(false);
    co_await Narrative::Runtime::Player().PreloadAndPlay(CharacterResponseScript);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Recover(CharacterResponseScript, failure);
}

// Does the clean-up of StopPlaying without waiting for a reset of the engine. The player's story
// state is not set to completed, so a script that failed remains marked as just started.
void StoryPlayer::Recover(const std::string& scriptName, const std::exception_ptr& failure) {
  const std::string message = Engine::ErrorMessage(failure);
  StorySurroundings::Current().RecordStoryScriptError(scriptName, message);
  Engine::Log::Error("Error reading script {0}: {1}", scriptName, message);
  // No "exit" will ever run: give the town back, and let whoever waits for the story go on.
  _currentScriptName.reset();
  Platform::Narrative::Runtime::Player().Stop();
  Platform::Narrative::Runtime::SetInputProcessing(false);
  Platform::Narrative::Runtime::Player().SetAutoPlayEnabled(defaultAuto);
  _scriptConfig->minAutoPlayDelay = defaultAutoDelay;
  RemoveStoryScriptCameraFromScene();
  TransitionOutofStory();
  // The screen may still be black from before the script, and the town would stay hidden behind
  // it.
  if (FadeManager* fade = FadeManager::Instance.Get()) fade->ToggleFade(false, false);
  StoryScriptEndedEvent();
}

Engine::Task<> StoryPlayer::StopPlaying() {
  // Recorded first, because the name it needs is cleared next.
  StorySurroundings::Current().RecordFunnelStep(
      LoggingUtil::CreateFunnelStepEventForStory(_currentScriptName.value_or(""), LoggingUtil::COMPLETE_EVENT_TYPE));
  _currentScriptName.reset();
  Narrative::ScriptPlayer& player = Narrative::Runtime::Player();
  player.Stop();
  Narrative::Runtime::SetInputProcessing(false);
  player.SetAutoPlayEnabled(defaultAuto);
  _scriptConfig->minAutoPlayDelay = defaultAutoDelay;
  co_await Narrative::Runtime::ResetState();
  // Set only once the script has stopped and the engine's state is reset.
  if (Player* model = Player::instance.get()) model->lastPlayedStoryScriptState = StoryState::IsCompleted;
  RemoveStoryScriptCameraFromScene();
  TransitionOutofStory();
  // Comes last, so that a listener finds the town's camera, interface and input restored and can
  // start the next story at once.
  StoryScriptEndedEvent();
}
