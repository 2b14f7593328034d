#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/type.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "platform/narrative/script.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace Platform::Narrative {

class Command;

/// The script player's settings: how long auto-play waits at least on each line, and how long skipping shows one.
class ScriptPlayerConfiguration : public Engine::Component {
public:
  static void Describe(Engine::Type<ScriptPlayerConfiguration>& type) {
    type.Field("minAutoPlayDelay", &ScriptPlayerConfiguration::minAutoPlayDelay)
        .Field("skipDelay", &ScriptPlayerConfiguration::skipDelay);
  }

  float minAutoPlayDelay = 2.5f;
  float skipDelay = 0.08f;
};

/// The text printer's settings. `autoDefault` is whether playback starts in auto-play.
class TextPrinterConfiguration : public Engine::Component {
public:
  static void Describe(Engine::Type<TextPrinterConfiguration>& type) {
    type.Field("autoDefault", &TextPrinterConfiguration::autoDefault)
        .Field("charactersPerSecond", &TextPrinterConfiguration::charactersPerSecond);
  }

  bool autoDefault = false;
  float charactersPerSecond = 45;
};

/// What the player sees of a story: the background, the characters, and the dialogue box with the speaker's name
/// and portrait. It sits on the runtime's root object; a tap anywhere on it moves the story on.
class Stage : public Engine::Component, public Engine::ClickHandler {
public:
  static void Describe(Engine::Type<Stage>& type) {
    type.Field("camera", &Stage::camera)
        .Field("eventSystem", &Stage::eventSystem)
        .Field("background", &Stage::background)
        .Field("characters", &Stage::characters)
        .Field("printer", &Stage::printer)
        .Field("speakerPlate", &Stage::speakerPlate)
        .Field("speakerLabel", &Stage::speakerLabel)
        .Field("textLabel", &Stage::textLabel)
        .Field("portrait", &Stage::portrait)
        .Field("continueMark", &Stage::continueMark);
  }

  void SetBackground(std::shared_ptr<const Engine::Sprite> sprite);
  /// Shows the dialogue box: the name plate only with a speaker, the portrait only with a picture.
  void ShowPrinter(const std::string& speaker, std::shared_ptr<const Engine::Sprite> portraitSprite);
  void SetPrinterText(const std::string& text, bool finished);
  void HidePrinter();
  /// The picture of a character on the stage, made on first use; `position` is a fraction of the screen.
  void PlaceCharacter(const std::string& id, std::shared_ptr<const Engine::Sprite> sprite, Engine::Vec2 position,
                      float scale, bool visible);
  /// Back to an empty stage.
  void Clear();

  Engine::Event<> Tapped;

  Engine::Ref<Engine::Camera> camera;
  Engine::Ref<Engine::EventSystem> eventSystem;
  Engine::Ref<Engine::Image> background;
  Engine::Ref<Engine::Object> characters;
  Engine::Ref<Engine::Object> printer;
  Engine::Ref<Engine::Object> speakerPlate;
  Engine::Ref<Engine::Label> speakerLabel;
  Engine::Ref<Engine::Label> textLabel;
  Engine::Ref<Engine::Image> portrait;
  Engine::Ref<Engine::Object> continueMark;

private:
  void OnClick(const Engine::PointerEvent& event) override;

  std::optional<float> plateBesidePortrait;
};

/// A story character: how it looks now, where it stands, and the picture (its avatar texture) that shows it on the
/// stage and beside its lines.
struct Character {
  std::string id;
  std::string displayName;
  std::string appearance;
  std::optional<std::string> avatarPath;
  Engine::Vec2 position{0.5f, 0.35f};
  float scale = 1;
  bool visible = false;
};

/// The characters of the running story, and the avatar textures they can take. An avatar texture path such as
/// "ELLIOT/Happy_2" is the picture "art/Story/Characters/ELLIOT/Happy_2" of the content.
class Characters {
public:
  Engine::Task<> Initialize();
  bool IsInitialized() const { return initialized; }

  /// The character, made on first use.
  Character& Get(const std::string& id);
  const Character* Find(const std::string& id) const;

  static bool AvatarTextureExists(std::string_view path);
  std::optional<std::string> AvatarTexturePath(const std::string& id) const;
  void SetAvatarTexturePath(const std::string& id, const std::string& path);
  void RemoveAvatarTexture(const std::string& id);
  /// The character's picture, or null.
  std::shared_ptr<const Engine::Sprite> AvatarTexture(const std::string& id) const;

  /// Shows the character as it now is.
  void Apply(const std::string& id);
  void Clear() { characters.clear(); }

private:
  std::map<std::string, Character> characters;
  bool initialized = false;
};

/// The story's variables, by name. Scripts read them as `{Name}`; they are kept across state resets.
class CustomVariables {
public:
  Engine::Task<> Initialize();
  bool IsInitialized() const { return initialized; }
  void SetVariableValue(const std::string& name, std::string value) { values[name] = std::move(value); }
  std::optional<std::string> GetVariableValue(std::string_view name) const;

private:
  std::map<std::string, std::string, std::less<>> values;
  bool initialized = false;
};

/// Which lines skip mode passes over.
enum class SkipMode { ReadOnly, Everything };

/// Plays one script at a time, line by line, on the main thread. Each play builds its commands anew. Lines wait for
/// a tap, or in auto-play for a while; skip mode passes over them.
class ScriptPlayer : public Engine::Component {
public:
  static void Describe(Engine::Type<ScriptPlayer>&) {}

  /// Loads the script and builds its commands (a `ScriptError` names the script and the line), stops what plays, and
  /// starts the new script. Done once playback has started; the script itself ends with a command that stops it.
  Engine::Task<> PreloadAndPlay(std::string scriptName);
  /// Ends playback at once, also from inside one of its commands.
  void Stop();
  bool IsPlaying() const { return playback != nullptr; }
  /// The script playing, or "".
  std::string PlayedScriptName() const;

  void SetAutoPlayEnabled(bool enabled) { autoPlay = enabled; }
  bool IsAutoPlayEnabled() const { return autoPlay; }
  void SetSkipMode(SkipMode mode) { skipMode = mode; }
  void SetSkipEnabled(bool enabled) { skip = enabled; }
  bool IsSkipEnabled() const { return skip; }

  /// Prints a line in the dialogue box and waits until the player moves on: a tap shows the whole text, the next
  /// one continues; auto-play continues by itself; skip mode passes over it.
  Engine::Task<> Print(std::string speaker, std::string text, std::stop_token cancel);
  /// Waits this many seconds of game time, or less when skipping.
  Engine::Task<> Wait(float seconds, std::stop_token cancel);

  /// Called by the stage.
  void Tap() { tapped = true; }

private:
  struct Playback {
    Script script;
    std::vector<std::unique_ptr<Command>> commands;
    std::stop_source stop;
  };

  Engine::Routine Play(std::shared_ptr<Playback> played);
  Engine::Routine Printing(std::string speaker, std::string text, std::stop_token cancel, bool seen,
                           Engine::TaskSource<> done);
  Engine::Routine Waiting(float seconds, std::stop_token cancel, Engine::TaskSource<> done);
  bool Skipping(bool seen) const { return skip && (skipMode == SkipMode::Everything || seen); }

  std::shared_ptr<Playback> playback;
  /// The lines already shown, as "script:line", for skipping what was read.
  std::set<std::string> seenLines;
  std::string printingLine;
  bool autoPlay = false;
  bool skip = false;
  SkipMode skipMode = SkipMode::ReadOnly;
  bool tapped = false;
};

/// The story engine: its root object "NarrativeRuntime" (the stage, with its own overlay camera, canvas and input),
/// kept across scene loads, and its services. Main thread only.
namespace Runtime {

inline constexpr std::string_view RootName = "NarrativeRuntime";

/// Makes the root object from "Prefabs/Story/NarrativeRuntime" and the services from "Prefabs/Story/NarrativeServices";
/// the root starts switched off. Done at once when it has run before.
Engine::Task<> Initialize();
bool IsInitialized();

Engine::Object& Root();
Stage& GetStage();
Engine::Camera& Camera();
ScriptPlayer& Player();
ScriptPlayerConfiguration& ScriptConfiguration();
TextPrinterConfiguration& TextConfiguration();
Characters& GetCharacters();
CustomVariables& Variables();

/// Whether the story's own event system takes taps.
void SetInputProcessing(bool enabled);
bool IsInputProcessing();

/// Stops playback and empties the stage and the characters. The variables stay.
Engine::Task<> ResetState();

/// Forgets everything, for tests and shutdown.
void Shutdown();

} // namespace Runtime

} // namespace Platform::Narrative
