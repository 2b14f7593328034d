#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/scene/type.h"
#include "story/story_script_data.h"

#include <optional>
#include <string>

namespace Engine {
class Camera;
} // namespace Engine

namespace Platform::Narrative {
class ScriptPlayerConfiguration;
class TextPrinterConfiguration;
} // namespace Platform::Narrative

/// The game's one way into the story engine. It plays whole story scripts over the town (the onboarding story, the
/// story of a task) and characters' short remarks over it, and when a script's "exit" runs it stops the engine,
/// restores the town and raises `StoryScriptEndedEvent`, on which every caller waits. Main thread only.
class StoryPlayer : public Engine::Component {
public:
  enum class StoryState { JustStarted = 0, IsCompleted = 1 };

  static void Describe(Engine::Type<StoryPlayer>&) {}

  /// Starts the story engine and takes its camera, root and settings. Called once, at start-up.
  Engine::Task<> InitStoryScript();
  /// Done once the script has started playing; its end is `StoryScriptEndedEvent`.
  Engine::Task<> PlayScript(std::string scriptName);
  /// Plays the remark script "CharacterResponse" with this speaker and text, over the town.
  void PlayCharacterResponse(std::string charName, std::string textBody, StoryScriptData data);
  /// Ends the story or remark; run by the script's "exit".
  Engine::Task<> StopPlaying();

  void OverlayStoryScriptCameraOnScene(Engine::Camera* onCam);
  void RemoveStoryScriptCameraFromScene();
  void TransitioIntoStory();
  void TransitionOutofStory();

  const std::optional<std::string>& CurrentScriptName() const { return _currentScriptName; }

  /// A handler of `StoryScriptEndedEvent`.
  using StoryScriptEnded = Engine::Event<>::Function;
  /// Raised when a story or remark has ended and the town is back.
  static inline Engine::Event<> StoryScriptEndedEvent;

  /// The bark script, which reads the variables below.
  static constexpr const char* CharacterResponseScript = "CharacterResponse";

private:
  Engine::Task<> Play(std::string scriptName);
  Engine::Task<> PlayResponse(std::string charName, std::string textBody, StoryScriptData data);
  /// After a script that could not play: the error, and the town back as after its end.
  void Recover(const std::string& scriptName, const std::exception_ptr& failure);

  Engine::Ref<Engine::Camera> _sceneCamera;
  Engine::Ref<Engine::Camera> _storyScriptMainCamera;
  Engine::Ref<Engine::Object> _storyScriptRuntimeObj;
  std::optional<std::string> _currentScriptName;
  Engine::Ref<Platform::Narrative::ScriptPlayerConfiguration> _scriptConfig;
  Engine::Ref<Platform::Narrative::TextPrinterConfiguration> _textConfig;
  float defaultAutoDelay = 0;
  bool defaultAuto = false;
};
