/*
 * Plays story scripts on a stage of characters, background and text printer.
 * `ScriptPlayer::PreloadAndPlay` builds the commands of a script and starts `Play`, which awaits
 * them in line order; the commands come back through the `Runtime` accessors to print, wait or
 * change characters. `Characters` holds the records, and `Apply` copies one to the `Stage`. All of
 * it hangs on one `State`, which `Runtime::Initialize` makes and `Shutdown` drops; outside that
 * span the accessors throw.
 */
#include "platform/narrative/runtime.h"

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "platform/narrative/command.h"

namespace Platform::Narrative {

namespace {

constexpr std::string_view rootTemplate = "Prefabs/Story/NarrativeRuntime";
constexpr std::string_view servicesTemplate = "Prefabs/Story/NarrativeServices";

/// The first `count` characters of UTF-8 text.
std::string_view Leading(std::string_view text, size_t count) {
  size_t at = 0;
  for (; at < text.size(); ++at) {
    // Counts the bytes that begin a character and skips continuation bytes, so that a character is
    // never cut in half. Two characters of "aéb" are three bytes: the loop stops at the "b". A
    // count past the end gives the whole text.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && count-- == 0) break;
  }
  return text.substr(0, at);
}

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsTrue(std::string_view value) {
  return Engine::Text::EqualsIgnoreCase(value, "true");
}

/// Whether a line's `if` holds for the variables now.
bool Holds(const std::string& condition, const CustomVariables& variables) {
  // Takes "name", "!name", "name==value" and "name!=value". An unset variable counts as empty
  // text, so "name" fails for it and "!name" holds.
  std::string_view name = condition;
  const bool negated = name.starts_with('!');
  if (negated) name.remove_prefix(1);
  const auto comparison = name.find_first_of("=!");
  if (comparison == std::string_view::npos) {
    return IsTrue(variables.GetVariableValue(name).value_or("")) != negated;
  }
  const std::string value = variables.GetVariableValue(name.substr(0, comparison)).value_or("");
  // The operator is two characters long: in "mood==happy" it is found at 4 and the value starts at
  // 6.
  const bool equal = value == name.substr(comparison + 2);
  return name[comparison] == '=' ? equal : !equal;
}

struct State {
  Engine::Ref<Engine::Object> root;
  Engine::Ref<Engine::Object> services;
  Engine::Ref<Stage> stage;
  Engine::Ref<ScriptPlayer> player;
  Engine::Ref<ScriptPlayerConfiguration> scriptConfiguration;
  Engine::Ref<TextPrinterConfiguration> textConfiguration;
  Characters characters;
  CustomVariables variables;
};

std::unique_ptr<State>& TheState() {
  static std::unique_ptr<State> state;
  return state;
}

// The accessors below go through here, so using the engine before `Initialize` or after `Shutdown`
// throws instead of following an empty reference.
State& Live() {
  State* state = TheState().get();
  if (!state || !state->root || !state->services) {
    throw Engine::InvalidOperation("The story engine is not initialised.");
  }
  return *state;
}

// Makes a prefab that lacks a component fail during `Initialize`, with the object's name in the
// message.
template <class T>
Engine::Ref<T> Require(Engine::Object& object, std::string_view what) {
  T* found = object.GetComponent<T>();
  if (!found) {
    throw Engine::FormatError(Engine::Format("{0} has no {1}", object.Name(), what));
  }
  return Engine::Ref<T>(found);
}

} // namespace

// Stage

void Stage::SetBackground(std::shared_ptr<const Engine::Sprite> sprite) {
  // A background is a large picture, shown again only by another story: it is let go of once it is replaced.
  const std::shared_ptr<const Engine::Sprite>& shown = background->sprite;
  // The texture stays loaded when the new sprite uses the same one. `shown` refers to the field
  // itself, so this has to come before the assignment below.
  if (shown && shown->texture && (!sprite || sprite->texture != shown->texture)) shown->texture->Unload();
  background->sprite = std::move(sprite);
  background->GetObject().SetActive(background->sprite != nullptr);
}

void Stage::ShowPrinter(const std::string& speaker, std::shared_ptr<const Engine::Sprite> portraitSprite) {
  printer->SetActive(true);
  speakerPlate->SetActive(!speaker.empty());
  speakerLabel->text = speaker;
  portrait->sprite = std::move(portraitSprite);
  portrait->GetObject().SetActive(portrait->sprite != nullptr);
  // The name plate sits beside the portrait, or where the portrait would be.
  if (auto* plate = speakerPlate->GetComponent<Engine::AnchoredRect>()) {
    // Remembered once, before the plate is first moved. With the plate made at x 300 and the
    // portrait at 40, a line without a portrait puts the plate at 40; reading the position again
    // later would lose the 300.
    if (!plateBesidePortrait) plateBesidePortrait = plate->position.x;
    const auto* frame = portrait->GetComponent<Engine::AnchoredRect>();
    plate->position.x = portrait->sprite || !frame ? *plateBesidePortrait : frame->position.x;
  }
  SetPrinterText("", false);
}

void Stage::SetPrinterText(const std::string& text, bool finished) {
  textLabel->text = text;
  continueMark->SetActive(finished);
}

void Stage::HidePrinter() {
  printer->SetActive(false);
}

// Creates the figure at the first call for an id and finds it by its object name after that, so
// the object's name must stay the id.
void Stage::PlaceCharacter(const std::string& id, std::shared_ptr<const Engine::Sprite> sprite, Engine::Vec2 position,
                           float scale, bool visible) {
  Engine::Object* figure = characters->Find(id);
  if (!figure) {
    figure = Engine::CreateObject(id, characters.Get()).Get();
    Engine::AnchoredRect& rect = figure->AddComponent<Engine::AnchoredRect>();
    rect.pivot = {0.5f, 0};
    figure->AddComponent<Engine::Image>().raycastTarget = false;
  }
  auto& image = *figure->GetComponent<Engine::Image>();
  auto& rect = *figure->GetComponent<Engine::AnchoredRect>();
  image.sprite = std::move(sprite);
  image.preserveAspect = true;
  rect.anchorMin = rect.anchorMax = position;
  // The scale multiplies the picture's own pixels: 400 by 800 at 0.5 gives 200 by 400. Without a
  // picture the figure has no size and stays hidden, even when `visible` is true.
  rect.size = image.sprite ? image.sprite->SizeInPixels() * scale : Engine::Vec2(0);
  figure->SetActive(visible && image.sprite != nullptr);
}

void Stage::Clear() {
  SetBackground(nullptr);
  HidePrinter();
  // Out of sight and out of reach of `Find` now, since they go only at the end of the frame.
  for (const auto& figure : characters->Children()) {
    figure->SetActive(false);
    // Without the new name, `PlaceCharacter` for the same id in this frame would reuse a figure
    // that is about to be destroyed.
    figure->SetName("");
    Engine::Destroy(figure.get());
  }
}

// `Runtime::Initialize` connects this event to the player's `Tap`.
void Stage::OnClick(const Engine::PointerEvent&) {
  Tapped();
}

// Characters

Engine::Task<> Characters::Initialize() {
  initialized = true;
  co_return;
}

// Creates the record at the first mention of an id, so callers need not declare characters. The id
// must not be empty, since `substr(1)` below would throw; the "char" command and `Printing` check
// that first.
Character& Characters::Get(const std::string& id) {
  auto [found, added] = characters.try_emplace(id);
  if (added) {
    found->second.id = id;
    // "ELLIOT" is shown as "Elliot" until a script names it otherwise.
    found->second.displayName = id;
    // An id with a lower-case letter, such as "McCoy", is taken as written.
    if (std::ranges::none_of(id, [](char c) { return c >= 'a' && c <= 'z'; })) {
      const std::string lower = Engine::Text::ToLower(id);
      found->second.displayName = Engine::Text::ToUpper(lower.substr(0, 1)) + lower.substr(1);
    }
  }
  return found->second;
}

// Unlike `Get`, does not create a record.
const Character* Characters::Find(const std::string& id) const {
  const auto found = characters.find(id);
  return found == characters.end() ? nullptr : &found->second;
}

bool Characters::AvatarTextureExists(std::string_view path) {
  return Engine::Resources::Exists(Engine::Format("art/Story/Characters/{0}", path));
}

std::optional<std::string> Characters::AvatarTexturePath(const std::string& id) const {
  const Character* character = Find(id);
  return character ? character->avatarPath : std::nullopt;
}

void Characters::SetAvatarTexturePath(const std::string& id, const std::string& path) {
  // Checked before `Get`, so a wrong path neither creates a record nor replaces the old avatar.
  if (!AvatarTextureExists(path))
    throw Engine::ArgumentError(Engine::Format("there is no avatar texture \"{0}\"", path));
  Get(id).avatarPath = path;
}

void Characters::RemoveAvatarTexture(const std::string& id) {
  Get(id).avatarPath.reset();
}

std::shared_ptr<const Engine::Sprite> Characters::AvatarTexture(const std::string& id) const {
  const auto path = AvatarTexturePath(id);
  return path ? Engine::Sprite::Load(Engine::Format("art/Story/Characters/{0}", *path)) : nullptr;
}

// Changes to a record do not show on the stage until this is called.
void Characters::Apply(const std::string& id) {
  const Character& character = Get(id);
  Runtime::GetStage().PlaceCharacter(id, AvatarTexture(id), character.position, character.scale, character.visible);
}

// CustomVariables

Engine::Task<> CustomVariables::Initialize() {
  initialized = true;
  co_return;
}

std::optional<std::string> CustomVariables::GetVariableValue(std::string_view name) const {
  const auto found = values.find(name);
  return found == values.end() ? std::nullopt : std::optional(found->second);
}

// ScriptPlayer

std::string ScriptPlayer::PlayedScriptName() const {
  return playback ? playback->script.name : std::string();
}

// Builds and checks the whole script before stopping the one that plays, so a script with an
// unknown command or parameter throws and leaves the current one running.
Engine::Task<> ScriptPlayer::PreloadAndPlay(std::string scriptName) {
  auto played = std::make_shared<Playback>(Playback{.script = Script::Load(scriptName)});
  for (const ScriptLine& line : played->script.lines) {
    const Commands::Factory* factory = Commands::Find(line.command);
    if (!factory) played->script.Fail(line.number, Engine::Format("there is no command \"{0}\"", line.command));
    // One command is added for each line, so `Play` can use the same index for both lists.
    played->commands.push_back((*factory)());
    // The names are checked now; the values once the line runs, with the variables of that moment.
    for (const auto& [key, value] : line.parameters) {
      if (!played->commands.back()->Accepts(key)) {
        played->script.Fail(line.number,
                            key.empty()
                                ? Engine::Format("the command \"{0}\" takes no value without a name", line.command)
                                : Engine::Format("the command \"{0}\" has no parameter \"{1}\"", line.command, key));
      }
    }
  }
  Stop();
  playback = played;
  // The script may run to its end, or start the next one, before this returns.
  if (!StartRoutine(Play(played)).State()) {
    playback = nullptr;
    throw Engine::InvalidOperation(Engine::Format("Script {0}: the story engine is switched off", scriptName));
  }
  co_return;
}

// The token is signalled first, for commands that watch it; then the player's routines end, those
// of `Print` and `Wait` included. Clearing `tapped` keeps an old tap from reaching the next
// script. The lines seen so far are kept.
void ScriptPlayer::Stop() {
  if (!playback) return;
  playback->stop.request_stop();
  playback = nullptr;
  StopAllRoutines();
  tapped = false;
}

// Holds its own share of the playback, because `Stop` drops the player's while a command may still
// be using the script's lines.
Engine::Routine ScriptPlayer::Play(std::shared_ptr<Playback> played) {
  const std::stop_token stop = played->stop.get_token();
  CustomVariables& variables = Runtime::Variables();
  for (size_t index = 0; index < played->script.lines.size() && !stop.stop_requested(); ++index) {
    const ScriptLine& line = played->script.lines[index];
    // Tested when the line is reached, so it sees the variables that earlier lines have set.
    if (line.condition && !Holds(*line.condition, variables)) continue;
    Command& command = *played->commands[index];
    // `Print` uses this as the key of the line, for example "Intro:12", to tell whether it was
    // shown before.
    printingLine = Engine::Format("{0}:{1}", played->script.name, line.number);
    std::exception_ptr failure;
    try {
      command.Assign(played->script, line, [&variables](std::string_view value) {
        return Substitute(value, [&variables](std::string_view name) { return variables.GetVariableValue(name); });
      });
      co_await command.Execute(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    // The command itself may have stopped this script, for instance by starting another. Checking
    // before the errors are logged also keeps quiet about failures that come from being stopped.
    if (stop.stop_requested()) co_return;
    // A `ScriptError` is logged as it stands; other errors get the script and line added. In both
    // cases the play goes on with the next line.
    if (failure && !Engine::ErrorAs<ScriptError>(failure)) {
      Engine::Log::Error("Script {0}, line {1}: {2}", played->script.name, line.number, Engine::ErrorMessage(failure));
    } else if (failure) {
      Engine::Log::Error(Engine::ErrorMessage(failure));
    }
  }
  // `playback` is left set here, so `PlayedScriptName` still gives this script's name after its
  // end.
  if (!stop.stop_requested()) {
    Engine::Log::Warning("Script {0} ended without a command that stops it", played->script.name);
  }
}

Engine::Task<> ScriptPlayer::Print(std::string speaker, std::string text, std::stop_token cancel) {
  Engine::TaskSource<> done;
  // `insert` reports false for a key that is already there: the first print of "Intro:12" is
  // unseen, the next one seen. The line counts as seen from the start of its printing.
  const bool seen = !seenLines.insert(printingLine).second;
  StartRoutine(Printing(std::move(speaker), std::move(text), std::move(cancel), seen, done));
  return done.GetTask();
}

// Works in two phases: the text grows until it is complete, then the finished line waits for a
// tap, skipping or auto play. When cancelled it returns without completing `done`.
Engine::Routine ScriptPlayer::Printing(std::string speaker, std::string text, std::stop_token cancel, bool seen,
                                       Engine::TaskSource<> done) {
  Stage& stage = Runtime::GetStage();
  Characters& characters = Runtime::GetCharacters();
  // A speaker standing on the stage needs no portrait beside the text.
  const Character* character = speaker.empty() ? nullptr : &characters.Get(speaker);
  stage.ShowPrinter(character ? character->displayName : speaker,
                    character && !character->visible ? characters.AvatarTexture(speaker) : nullptr);
  // A tap from before this line must not complete it.
  tapped = false;
  const size_t length = CharacterCount(text);
  // At least one character a second, so that the text gets to its end and the division below is
  // never by zero.
  const float speed = std::max(1.0f, Runtime::TextConfiguration().charactersPerSecond);
  float shown = 0;
  while (shown < static_cast<float>(length) && !Skipping(seen) && !tapped) {
    if (cancel.stop_requested()) co_return;
    stage.SetPrinterText(std::string(Leading(text, static_cast<size_t>(shown))), false);
    co_await Engine::NextFrame();
    // The fraction carries over: at 30 characters a second and 60 frames a second, each frame adds
    // 0.5 and a new character shows every second frame.
    shown += speed * Engine::Time::DeltaTime();
  }
  stage.SetPrinterText(text, true);
  // The tap that completed the text is used up here, so going on takes another one.
  tapped = false;
  // Long lines stay longer: 60 characters at 30 a second wait 2 seconds, while 15 would give 0.5
  // and get the minimum if that is larger.
  const float autoDelay = std::max(Runtime::ScriptConfiguration().minAutoPlayDelay, static_cast<float>(length) / speed);
  for (float waited = 0; !tapped; waited += Engine::Time::DeltaTime()) {
    if (cancel.stop_requested()) co_return;
    // Both settings are read anew each frame, so switching skipping or auto play on during the
    // wait takes effect at once.
    if (Skipping(seen) && waited >= Runtime::ScriptConfiguration().skipDelay) break;
    if (autoPlay && waited >= autoDelay) break;
    co_await Engine::NextFrame();
  }
  tapped = false;
  done.SetResult();
}

Engine::Task<> ScriptPlayer::Wait(float seconds, std::stop_token cancel) {
  Engine::TaskSource<> done;
  StartRoutine(Waiting(seconds, std::move(cancel), done));
  return done.GetTask();
}

Engine::Routine ScriptPlayer::Waiting(float seconds, std::stop_token cancel, Engine::TaskSource<> done) {
  // Zero or negative seconds finish without waiting a frame. Skipping cuts the pause short,
  // whether or not the lines around it were seen.
  for (float waited = 0; waited < seconds && !skip; waited += Engine::Time::DeltaTime()) {
    if (cancel.stop_requested()) co_return;
    co_await Engine::NextFrame();
  }
  done.SetResult();
}

// Runtime

namespace Runtime {

// Fills a local state and publishes it near the end, so a prefab without a needed component throws
// and the engine still counts as not initialised. Calling it again while initialised does nothing.
Engine::Task<> Initialize() {
  if (IsInitialized()) co_return;
  auto state = std::make_unique<State>();
  if (!Engine::Scenes::Active()) Engine::Scenes::Create("Narrative");
  const auto made = [](std::string_view key) {
    Engine::Ref<Engine::Object> object = Engine::Instantiate(Engine::Templates::Load(std::string(key)));
    Engine::Scenes::KeepAcrossLoads(*object);
    return object;
  };
  state->root = made(rootTemplate);
  state->root->SetName(std::string(RootName));
  state->services = made(servicesTemplate);
  state->stage = Require<Stage>(*state->root, "Stage");
  state->player = Require<ScriptPlayer>(*state->services, "ScriptPlayer");
  state->scriptConfiguration = Require<ScriptPlayerConfiguration>(*state->services, "ScriptPlayerConfiguration");
  state->textConfiguration = Require<TextPrinterConfiguration>(*state->services, "TextPrinterConfiguration");
  state->stage->Tapped.Add(state->player.Get(), [player = state->player] { player->Tap(); });
  // Clears what the prefab shows and leaves the stage inactive, so nothing of the story is visible
  // yet.
  state->stage->Clear();
  state->root->SetActive(false);
  state->player->SetAutoPlayEnabled(state->textConfiguration->autoDefault);
  TheState() = std::move(state);
  // Has to follow the line above, since it reaches the stage through `Live`.
  SetInputProcessing(false);
}

// Asks without throwing, unlike the accessors.
bool IsInitialized() {
  const State* state = TheState().get();
  return state && state->root && state->services;
}

Engine::Object& Root() {
  return *Live().root;
}
Stage& GetStage() {
  return *Live().stage;
}
Engine::Camera& Camera() {
  return *Live().stage->camera;
}
ScriptPlayer& Player() {
  return *Live().player;
}
ScriptPlayerConfiguration& ScriptConfiguration() {
  return *Live().scriptConfiguration;
}
TextPrinterConfiguration& TextConfiguration() {
  return *Live().textConfiguration;
}
// The records and variables live inside the state, so references to them must not be kept past
// `Shutdown`.
Characters& GetCharacters() {
  return Live().characters;
}
CustomVariables& Variables() {
  return Live().variables;
}

void SetInputProcessing(bool enabled) {
  Live().stage->eventSystem->SetEnabled(enabled);
}
bool IsInputProcessing() {
  return Live().stage->eventSystem->IsEnabled();
}

// The player stops first, so that no running command puts something back on the cleared stage. The
// variables keep their values.
Engine::Task<> ResetState() {
  State& state = Live();
  state.player->Stop();
  state.stage->Clear();
  state.characters.Clear();
  co_return;
}

// Does nothing without a state. The references are tested because either object may be gone
// already.
void Shutdown() {
  if (State* state = TheState().get()) {
    if (state->root) Engine::Destroy(state->root.Get());
    if (state->services) Engine::Destroy(state->services.Get());
  }
  TheState().reset();
}

} // namespace Runtime

} // namespace Platform::Narrative
