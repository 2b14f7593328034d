#pragma once

#include "engine/core/event.h"
#include "engine/scene/type.h"

#include <chrono>

namespace Tessellary::Game::Common {

/// The level engine's lives: taking one for a lost level, the countdown to the next free one, refills, and the
/// catch-up when the game comes back from the background. Its countdown keeps running between levels; the time of
/// the next life is kept in the preference "next_life_time".
class LivesSystem : public Engine::Component {
public:
  static void Describe(Engine::Type<LivesSystem>&) {}

  static constexpr const char* NextLifeTimeKey = "next_life_time";

  void RemoveLife();
  void AddLife();
  /// Fills the lives to the most there may be, and pays for them.
  void RefillLives();
  void StartCountdown(int timeToNextLife);
  void StopCountdown();
  void SetTimeToNextLife(int seconds);
  /// Adds the lives earned while the game was away, and starts the countdown to the next one.
  void CheckLives();

  template <class Owner>
  void Subscribe(Owner* owner, void (Owner::*update)(std::chrono::seconds, int), void (Owner::*finish)(int)) {
    onCountdownUpdated.Add(owner, update);
    onCountdownFinished.Add(owner, finish);
  }
  void Unsubscribe(const void* owner) {
    onCountdownUpdated.RemoveAll(owner);
    onCountdownFinished.RemoveAll(owner);
  }

  /// (time left to the next life, lives).
  Engine::Event<std::chrono::seconds, int> onCountdownUpdated;
  /// (lives).
  Engine::Event<int> onCountdownFinished;

  std::chrono::seconds timeSpan{0};
  bool runningCountdown = false;
  float accTime = 0;

protected:
  void OnFrame() override;
  void OnPause(bool paused) override;
  void OnQuit() override;

private:
  static int Lives();
  void StoreNextLifeTime(std::chrono::seconds fromNow);
};

} // namespace Tessellary::Game::Common
