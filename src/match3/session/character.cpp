/*
 * Carries out what a companion can do: speak, change its picture, use its ability on the board and
 * set a few delays of the level. An enabled companion enters itself in the manager's list, and
 * through that same manager it reaches the board. Timed effects are static coroutines started
 * through RunWait; they hold a reference to the companion and check it after waiting. Where a
 * manager, board, bubble or image is absent, the operation does nothing, at most with a log line.
 */
#include "match3/session/character.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/board/game_board.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/session/puzzle_character_manager.h"

#include <algorithm>

namespace Tessellary::Game::PuzzleCharacter {

namespace {

/// The level tutorial begins this much later than a companion asks, so that the goals popup has gone.
constexpr float tutorialDelayMargin = 2.4f;

// Content gives durations in whole milliseconds, the engine waits in seconds: 1500 becomes 1.5.
float Seconds(int milliseconds) {
  return static_cast<float>(milliseconds) / 1000.0f;
}

// Null without a manager as well as without a board, so callers need one check for both cases.
Common::GameBoard* Board() {
  return PuzzleCharacterManager::instance ? PuzzleCharacterManager::instance->gameBoard.Get() : nullptr;
}

} // namespace

void Character::OnCreate() {
  Renderer = GetComponent<Engine::Image>();
  // The starting picture counts as the one at rest, so resetImage has something to return to
  // before saveCurrentSpriteAsIdle is first called.
  if (Renderer) idleSprite = Renderer->sprite;
  if (barkBox) barkBox->SetActive(false);
}

void Character::OnEnable() {
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get())
    manager->activeCharacters.emplace_back(this);
}

void Character::OnDisable() {
  // Removes every entry equal to this companion, and does nothing when there is none.
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get())
    std::erase(manager->activeCharacters, Engine::Ref<Character>(this));
}

void Character::RunWait(Engine::Routine routine) {
  if (PuzzleCharacterManager* manager = PuzzleCharacterManager::instance.Get())
    manager->StartRoutine(std::move(routine));
  else
    StartRoutine(std::move(routine));
}

// Barks.

void Character::playBark(const std::string& barkCategoryName) {
  // With two barks of the same name, the first one wins. The check for empty quotes must come
  // before the draw, which would have no valid index.
  const auto bark = std::ranges::find(barks, barkCategoryName, &Bark::barkCategoryName);
  if (bark == barks.end() || bark->quotes.empty()) return;
  const std::string& quote =
      bark->quotes[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(bark->quotes.size())))];
  const Engine::Ref<Engine::Object> bubble = bark->barkBox ? bark->barkBox : barkBox;
  if (!bubble) return;
  if (auto* text = bubble->GetComponentInChildren<Engine::Label>(true)) text->text = quote;
  bubble->SetActive(true);
  // A duration of 2000 hides the bubble after 2 seconds; with 0 or less no wait is started.
  if (bark->duration > 0) RunWait(HideBubbleAfter(this, bubble, Seconds(bark->duration)));
}

// Static, with references passed by value: the coroutine's frame keeps its own copies, where a
// member coroutine would keep a bare `this` that may be gone when the wait ends.
Engine::Routine Character::HideBubbleAfter(Engine::Ref<Character> self, Engine::Ref<Engine::Object> bubble,
                                           float seconds) {
  co_await Engine::Seconds{seconds};
  if (self && bubble) bubble->SetActive(false);
}

void Character::SetBarkBox(Engine::Ref<Engine::Object> box) {
  barkBox = std::move(box);
}

void Character::SetBarkBoxByPath(const std::string& path) {
  Engine::Object* box = GetObject().Find(path);
  // An unknown path leaves the current bubble in use.
  if (!box) {
    Engine::Log::Error("{0} has no speech bubble \"{1}\".", GetObject().Path(), path);
    return;
  }
  SetBarkBox(box);
}

// Pictures.

const Character::Mood* Character::findMood(const std::string& moodName) const {
  // The result points into `moods`, so it must not be kept across a change of that list.
  const auto mood = std::ranges::find(moods, moodName, &Mood::moodCategoryName);
  return mood == moods.end() ? nullptr : &*mood;
}

void Character::playMood(const std::string& moodName) {
  const Mood* mood = findMood(moodName);
  if (!mood) {
    Engine::Log::Error("No mood with {0} found", moodName);
    return;
  }
  if (mood->sprites.empty()) return;
  if (mood->loop) {
    // The sprites are copied into the coroutine, so it does not read the companion's list while
    // waiting.
    RunWait(ShowInTurn(this, mood->sprites));
    return;
  }
  swapImage(mood->sprites[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(mood->sprites.size())))]);
}

Engine::Routine Character::ShowInTurn(Engine::Ref<Character> self,
                                      std::vector<std::shared_ptr<const Engine::Sprite>> sprites) {
  for (size_t index = 0; index < sprites.size(); ++index) {
    if (!self) co_return;
    self->swapImage(sprites[index]);
    // No wait follows the last picture, which stays on show: three pictures appear at 0, 1 and 2
    // seconds.
    if (index + 1 < sprites.size()) co_await Engine::Seconds{1.0f};
  }
}

void Character::saveCurrentSpriteAsIdle() {
  if (Renderer) idleSprite = Renderer->sprite;
}

void Character::resetImage(int waitTime) {
  RunWait(ShowIdleAfter(this, Seconds(waitTime)));
}

Engine::Routine Character::ShowIdleAfter(Engine::Ref<Character> self, float seconds) {
  co_await Engine::Seconds{seconds};
  // The picture at rest is read when the wait is over, so one saved in the meantime is the one
  // shown.
  if (self) self->swapImage(self->idleSprite);
}

void Character::swapImage(std::shared_ptr<const Engine::Sprite> sprite) {
  if (Renderer) Renderer->sprite = std::move(sprite);
}

void Character::SwapImageByKey(const std::string& key) {
  std::shared_ptr<const Engine::Sprite> sprite = Engine::Sprite::Load(key);
  if (!sprite) {
    Engine::Log::Error("{0} has no picture \"{1}\" to show.", identifier, key);
    return;
  }
  swapImage(std::move(sprite));
}

// The ability and the level's timing.

Engine::Vec3 Character::TrailStart() const {
  // Binds a reference to one of two objects without copying; the companion stands in when no
  // starting point is set.
  const Engine::Object& point = spawningBoosterStartingPoint ? *spawningBoosterStartingPoint : GetObject();
  Engine::Vec3 start = point.Position();
  const Engine::Canvas* canvas = Engine::Canvas::Of(point);
  if (canvas && canvas->IsOverlay()) {
    // Without a main camera the screen coordinates are kept as they are. Either way the result
    // ends with z at 0.
    if (const Engine::Camera* camera = Engine::Camera::Main())
      start = camera->ScreenToWorldPoint({start.x, start.y, 0});
  }
  return Engine::Vec3{start.x, start.y, 0};
}

void Character::replaceRandomTiles() {
  Common::GameBoard* board = Board();
  if (!board) {
    Engine::Log::Warning("{0} has no board to use its ability on.", identifier);
    return;
  }
  // The start of the trail is worked out at this call, so later movement of the companion does not
  // change it.
  board->replaceRandomTiles(numOfInitialBoosters, waitForTutorial, VFXduration, TrailStart(), initialBooster);
}

void Character::SetTutorialDelay(float seconds) {
  // A delay of 1 second is passed on as 3.4.
  if (Common::GameBoard* board = Board()) board->scene.SetLevelTutorialDelay(seconds + tutorialDelayMargin);
}

void Character::SetVictoryPopupDelay(float seconds) {
  if (Common::GameBoard* board = Board()) board->SpecialCandiesAwardDelay = seconds;
}

void Character::SetRewardPopupDelay(float seconds) {
  if (Common::VFXTimingManager* tuning = Common::VFXTimingManager::instance.Get()) tuning->endGamePopupDelay = seconds;
}

} // namespace Tessellary::Game::PuzzleCharacter
