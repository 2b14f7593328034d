/*
 * Shows the move a step asks for: it checks the two cells, turns them into world positions and
 * runs an endless animation routine between them. Show replaces a routine that is still running,
 * and Hide stops it and puts the image and particles away. Each position goes through the main
 * camera to the screen and from there onto the canvas, and is worked out anew on every frame of a
 * slide. A separate small component sways its object on the fixed step.
 */
#include "match3/tutorial/tutorial_finger.h"

#include "engine/core/log.h"
#include "engine/motion/easing.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "match3/board/game_board.h"

#include <cmath>

namespace Tessellary::Game::Tutorial {

namespace {

constexpr const char* doubleTapTrigger = "DoubleTap";

} // namespace

void UITutorialFinger::OnCreate() {
  // The first finger keeps `instance`; a later one destroys its own object and returns before it
  // can take over.
  if (instance && instance.Get() != this) {
    Engine::Destroy(&GetObject());
    return;
  }
  instance = this;
  SetImageShown(false);
}

bool UITutorialFinger::AreValidMoves(const std::vector<int>& start, const std::vector<int>& end) const {
  if (start.empty() && end.empty()) return false;
  if (start.empty()) {
    Engine::Log::Error("Invalid Empty Start Move specified for Tutorial");
    return false;
  }
  if (end.empty()) {
    Engine::Log::Error("Invalid Empty End Move specified for Tutorial");
    return false;
  }
  const Common::GameBoard* gameBoard = board.Get();
  const auto onBoard = [gameBoard](const std::vector<int>& cell) {
    // The size test has to precede the indexing. Without a board no cell passes, so `gameBoard` is
    // not null after the check below.
    return gameBoard && cell.size() == 2 && gameBoard->IsValidTileCoordinates(cell[0], cell[1]);
  };
  if (!onBoard(start) || !onBoard(end)) {
    Engine::Log::Error(
        "Invalid Coordinates specified for Tutorial Start Move or End Move.  Coordinates out of bounds.");
    return false;
  }
  if (!gameBoard->GetTile(start[0], start[1]) || !gameBoard->GetTile(end[0], end[1])) {
    Engine::Log::Error("Invalid Coordinates specified for Tutorial Start Move or End Move.  Tile is a hole.");
    return false;
  }
  return true;
}

void UITutorialFinger::Show(const std::vector<int>& start, const std::vector<int>& end) {
  if (!AreValidMoves(start, end)) return;
  const Common::GameBoard& gameBoard = *board;
  const auto centre = [&gameBoard](const std::vector<int>& cell) {
    const size_t index = static_cast<size_t>(gameBoard.GetTileIndex(cell[0], cell[1]));
    // A negative index becomes a huge size_t and fails this test too, which gives the world's
    // origin instead of a read out of range.
    return index < gameBoard.tilePositions.size() ? gameBoard.tilePositions[index] : Engine::Vec3(0);
  };
  const Engine::Vec3 from = centre(start), to = centre(end);
  // The routine never ends by itself, so without this stop two of them would move the same image.
  if (_animation.IsRunning()) StopRoutine(_animation);
  MoveTo(from);
  SetImageShown(true);
  // The step before may have just put the finger away in this frame.
  if (animator) animator->ResetTrigger("Hide");
  // {2, 3} twice is a double tap and runs for doubleTapTime; {2, 3} and {3, 3} are a swap and run
  // for swapTime.
  const bool doubleTap = start == end;
  _animation =
      StartRoutine(Animate(from, to, doubleTap ? doubleTapTrigger : "Swap", doubleTap ? doubleTapTime : swapTime));
}

void UITutorialFinger::Hide() {
  // The stop can cut the routine at any of its waits, so the image and particles are put away here
  // rather than by the routine.
  if (_animation.IsRunning()) StopRoutine(_animation);
  if (animator) animator->SetTrigger("Hide");
  SetImageShown(false);
  if (doubleTapParticleSystem) doubleTapParticleSystem->GetObject().SetActive(false);
}

Engine::Routine UITutorialFinger::Animate(Engine::Vec3 startWorld, Engine::Vec3 endWorld, std::string trigger,
                                          float duration) {
  const bool doubleTap = trigger == doubleTapTrigger;
  // Stays null for a swap, so the particle calls below apply to a double tap only.
  Engine::ParticleSystem* particles = doubleTap ? doubleTapParticleSystem.Get() : nullptr;
  if (animator) animator->SetTrigger(trigger);
  if (particles) {
    particles->GetObject().SetPosition(Engine::Vec3(startWorld.x, startWorld.y, particles->GetObject().Position().z));
    particles->GetObject().SetActive(true);
    particles->Play();
  }
  // Each round slides for `duration`, hides the image for `loopIntervalTime` and starts over. With
  // the default times a swap repeats about every 2.083 seconds.
  for (;;) {
    for (float elapsed = 0; elapsed < duration; elapsed += Engine::Time::DeltaTime()) {
      const float t = duration > 0 ? elapsed / duration : 1;
      const float eased = Engine::Easing::Evaluate(Engine::Ease::EaseInOutCubic, t);
      MoveTo(Engine::Vec3(startWorld.x + (endWorld.x - startWorld.x) * eased,
                          startWorld.y + (endWorld.y - startWorld.y) * eased, 0));
      co_await Engine::NextFrame{};
    }
    MoveTo(endWorld);
    SetImageShown(false);
    if (particles) particles->Stop();
    co_await Engine::Seconds{loopIntervalTime};
    MoveTo(startWorld);
    SetImageShown(true);
    if (animator) animator->SetTrigger(trigger);
    if (particles) particles->Play();
  }
}

void UITutorialFinger::MoveTo(Engine::Vec3 world) {
  const Engine::Camera* camera = Engine::Camera::Main();
  Engine::Object* container = imageContainer.Get();
  // When any link between world and canvas is missing, here or below, the finger stays where it
  // was.
  if (!camera || !container || !container->Parent()) return;
  Engine::Object& parent = *container->Parent();
  const Engine::Canvas* canvas = Engine::Canvas::Of(parent);
  auto* rect = container->GetComponent<Engine::AnchoredRect>();
  const std::optional<Engine::Rect> parentRect = Engine::RectOf(parent);
  if (!canvas || !rect || !parentRect) return;
  const Engine::Vec3 screen = camera->WorldToScreenPoint(Engine::Vec3(world.x, world.y, 0));
  const std::optional<Engine::Vec2> local = canvas->FromScreen(parent, Engine::Vec2(screen.x, screen.y));
  if (!local) return;
  // Anchored at the parent's bottom left, the offset is the point's distance from that corner.
  rect->anchorMin = rect->anchorMax = Engine::Vec2(0);
  // If the parent's corner is at (-400, -300) and the point at (100, 50), the offset is (500,
  // 350).
  rect->position = *local - parentRect->min;
}

void UITutorialFinger::SetImageShown(bool shown) {
  if (image) image->GetObject().SetActive(shown);
}

void UIBackAndForth::OnFixedStep() {
  // A cycle of zero would make the remainder and the division below undefined.
  if (singleCycleDuration <= 0) return;
  secondsElapsed = std::fmod(secondsElapsed + Engine::Time::fixedDeltaTime, singleCycleDuration);
  const float half = singleCycleDuration / 2;
  // With a cycle of 2 seconds the factor is 1 at 0 s, 0 at 1 s and 0.5 at 1.5 s. The local
  // position is overwritten, so the sway starts from the parent's origin and not from where the
  // object was placed.
  GetObject().SetLocalPosition(maxOffset * (std::abs(secondsElapsed - half) / half));
}

} // namespace Tessellary::Game::Tutorial
