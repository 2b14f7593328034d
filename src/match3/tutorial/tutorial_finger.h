#pragma once

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"

#include <optional>
#include <string>
#include <vector>

namespace Tessellary::Game::Common {
class GameBoard;
} // namespace Tessellary::Game::Common

namespace Tessellary::Game::Tutorial {

/// The finger that shows the move a step asks for: it slides from one cell to its neighbour for a swap, or taps one
/// cell twice, over and over until the step ends.
class UITutorialFinger : public Engine::Component {
public:
  static void Describe(Engine::Type<UITutorialFinger>& type) {
    type.Field("board", &UITutorialFinger::board)
        .Field("imageContainer", &UITutorialFinger::imageContainer)
        .Field("image", &UITutorialFinger::image)
        .Field("animator", &UITutorialFinger::animator)
        .Field("doubleTapParticleSystem", &UITutorialFinger::doubleTapParticleSystem)
        .Field("loopIntervalTime", &UITutorialFinger::loopIntervalTime)
        .Field("swapTime", &UITutorialFinger::swapTime)
        .Field("doubleTapTime", &UITutorialFinger::doubleTapTime);
  }

  static inline Engine::Ref<UITutorialFinger> instance;

  /// Whether the two cells make a move to show: both on the board and holding a piece. Both empty says no move,
  /// silently; anything else wrong is logged.
  bool AreValidMoves(const std::vector<int>& start, const std::vector<int>& end) const;
  /// Starts showing the move, if it is valid.
  void Show(const std::vector<int>& start, const std::vector<int>& end);
  void Hide();
  bool IsShowing() const { return _animation.IsRunning(); }

  Engine::Ref<Common::GameBoard> board;
  /// Moves with the finger, on the tutorial's canvas.
  Engine::Ref<Engine::Object> imageContainer;
  Engine::Ref<Engine::Image> image;
  Engine::Ref<Engine::Animator> animator;
  /// In the world, on the tapped cell, so that it shows through the mask's hole.
  Engine::Ref<Engine::ParticleSystem> doubleTapParticleSystem;
  float loopIntervalTime = 1;
  float swapTime = 1.083f;
  float doubleTapTime = 0.883f;

protected:
  void OnCreate() override;

private:
  Engine::Routine Animate(Engine::Vec3 startWorld, Engine::Vec3 endWorld, std::string trigger, float duration);
  /// Puts the finger over a point of the world.
  void MoveTo(Engine::Vec3 world);
  void SetImageShown(bool shown);

  Engine::RoutineHandle _animation;
};

/// Sways its object to and fro about its place, from `maxOffset` to nothing and back once each cycle.
class UIBackAndForth : public Engine::Component {
public:
  static void Describe(Engine::Type<UIBackAndForth>& type) {
    type.Field("maxOffset", &UIBackAndForth::maxOffset)
        .Field("singleCycleDuration", &UIBackAndForth::singleCycleDuration);
  }

  Engine::Vec3 maxOffset{0};
  float singleCycleDuration = 1;
  float secondsElapsed = 0;

protected:
  void OnFixedStep() override;
};

} // namespace Tessellary::Game::Tutorial
