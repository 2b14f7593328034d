#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "match3/board/level_types.h"

#include <string>

namespace Tessellary::Game::Common {

/// An overlay on a cell that changes what may happen to the piece beneath it: one per cell at most, hit once per
/// blast until its count runs out. Its picture is `instanceOfTemplate`, an object of the obstacle pools.
class Obstacle {
public:
  Obstacle(int obstacleCount, Engine::Ref<Engine::Object> instanceOfTemplate, int x, int y)
      : x(x), y(y), obstacleCount(obstacleCount), instanceOfTemplate(std::move(instanceOfTemplate)) {}
  Obstacle(const Obstacle&) = delete;
  virtual ~Obstacle() = default;

  /// The type's name followed by the count: "Jelly2".
  std::string NameWithCount() const;

  /// One hit: the count goes down, the effect object (if any) is placed at `position`, the sound plays, and the
  /// picture follows the count; at 0 the type becomes `None`.
  void Explode(Engine::Object* effect, Engine::Vec3 position);

  /// Whether the piece under it may be swapped.
  virtual bool IsInteractable() const { return false; }
  virtual void PlaySound() = 0;
  virtual void UpdateImage() {}
  virtual void TriggerDestroyAnimation() {}
  virtual int GetRenderingSortingOrder() const = 0;
  virtual bool ProtectsUnderlyingItemFromExploding() const { return false; }
  virtual bool PreventsUnderlyingItemFromFalling() const { return true; }
  virtual float SecondsToWaitForAnimationToCompleteBeforeReturningToPool() const { return 0; }
  virtual bool PreventsUnderlyingElementFromBeingPartOfMatch() const { return false; }

  int x;
  int y;
  int rendererSortingOrder = 0;
  int obstacleCount;
  ObstacleType obstacleType = ObstacleType::None;
  Engine::Ref<Engine::Object> instanceOfTemplate;

protected:
  /// Shows "Game/<NameWithCount>" on the obstacle's renderer; a missing picture is logged and the old one stays.
  void ShowCountImage();
  /// Logs a count outside [low, high] in a level file, and goes on with it.
  void CheckCount(int low, int high, const char* message) const;
};

/// Lies behind the piece; the piece can be swapped and falls.
class Honey : public Obstacle {
public:
  Honey(int count, Engine::Ref<Engine::Object> object, int x, int y);
  bool IsInteractable() const override { return true; }
  void PlaySound() override;
  int GetRenderingSortingOrder() const override { return -1; }
  bool PreventsUnderlyingItemFromFalling() const override { return false; }
};

/// Covers the piece, which falls but cannot be swapped.
class Ice : public Obstacle {
public:
  Ice(int count, Engine::Ref<Engine::Object> object, int x, int y);
  void PlaySound() override;
  int GetRenderingSortingOrder() const override { return 1; }
  bool PreventsUnderlyingItemFromFalling() const override { return false; }
};

/// Lies behind the piece, one or two layers.
class Syrup : public Obstacle {
public:
  Syrup(int count, Engine::Ref<Engine::Object> object, int x, int y);
  bool IsInteractable() const override { return true; }
  void PlaySound() override;
  void UpdateImage() override { ShowCountImage(); }
  int GetRenderingSortingOrder() const override { return -1; }
  bool PreventsUnderlyingItemFromFalling() const override { return false; }
};

/// Holds the piece in place and takes the blasts meant for it; one or two links.
class Chain : public Obstacle {
public:
  Chain(int count, Engine::Ref<Engine::Object> object, int x, int y);
  void PlaySound() override {}
  void TriggerDestroyAnimation() override;
  int GetRenderingSortingOrder() const override { return 1; }
  bool ProtectsUnderlyingItemFromExploding() const override { return true; }
  float SecondsToWaitForAnimationToCompleteBeforeReturningToPool() const override { return 6; }
};

/// Holds the piece, takes its blasts, and keeps it out of matches; one to three layers.
class Jelly : public Obstacle {
public:
  Jelly(int count, Engine::Ref<Engine::Object> object, int x, int y);
  void PlaySound() override {}
  void UpdateImage() override { ShowCountImage(); }
  int GetRenderingSortingOrder() const override { return 1; }
  bool ProtectsUnderlyingItemFromExploding() const override { return true; }
  bool PreventsUnderlyingElementFromBeingPartOfMatch() const override { return true; }
};

} // namespace Tessellary::Game::Common
