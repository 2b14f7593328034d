#pragma once

#include "engine/async/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quillbrook::Core::Quaywright {

/// Keeps count of the ordered actions whose effect the device's rows and the server's may not share yet: each is held
/// from before it is queued until the server has taken it and its local run has ended. Fetch results are the server's
/// rows as they were when it answered; one that it gave while such an action was on its way may lack that action's
/// effect, which the device's rows hold already or are about to. So the synchronisation fetches only when nothing is
/// held, and writes the answer only if nothing began or ended in between.
///
/// It also keeps the latest moment of the player's state that the device's rows may hold: a server push carries the
/// server's rows as they were when it ran the push's action, and is older than the device's rows when an action of the
/// player's came after that one, or a fetch was answered since.
class PendingEffects : public std::enable_shared_from_this<PendingEffects> {
public:
  /// One action on its way, until the hold is destroyed.
  class Hold {
  public:
    Hold() = default;
    Hold(Hold&& other) noexcept = default;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    ~Hold();

  private:
    friend class PendingEffects;
    explicit Hold(std::shared_ptr<PendingEffects> effects) : effects(std::move(effects)) {}
    void Release();

    std::shared_ptr<PendingEffects> effects;
  };

  static std::shared_ptr<PendingEffects> Make() { return std::shared_ptr<PendingEffects>(new PendingEffects); }

  Hold Begin();

  /// A mark of this quiet moment, or none while an action is held.
  std::optional<uint64_t> QuietMark() const;
  /// Runs `write` and gives true if nothing began or ended since the quiet moment of `mark`; else gives false. No
  /// action begins or ends while `write` runs.
  bool WriteIfStillQuiet(uint64_t mark, const std::function<void()>& write);
  /// Done once nothing is held; done already when nothing is.
  Engine::Task<> Quiet();

  /// Notes that the rows hold the player's state as of `order`, a place in the send order (`PendingAction::Order`):
  /// that of an action that runs here, or the moment at which a fetch set out whose answer was written.
  void Reached(const std::string& order);
  /// Whether the rows may hold the player's state of a moment after `order`.
  bool ReachedBeyond(const std::string& order) const;

private:
  PendingEffects() = default;
  void End();

  mutable std::mutex mutex;
  int held = 0;
  uint64_t changes = 0; ///< grows at each begin and end
  std::vector<Engine::TaskSource<>> waiting;
  std::string reached; ///< the latest order noted; such texts sort in time
};

} // namespace Quillbrook::Core::Quaywright
