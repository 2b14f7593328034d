/*
 * Counts the holds under one mutex and numbers each begin and end, so that a fetch can tell
 * whether anything moved between its mark and its write. Releasing a hold calls `End`, and the
 * last one completes the tasks that `Quiet` left waiting.
 */
#include "store/facade/pending_effects.h"

namespace Quillbrook::Core::Quaywright {

PendingEffects::Hold& PendingEffects::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    effects = std::move(other.effects);
  }
  return *this;
}

PendingEffects::Hold::~Hold() {
  Release();
}

void PendingEffects::Hold::Release() {
  if (const auto ending = std::exchange(effects, nullptr)) ending->End();
}

PendingEffects::Hold PendingEffects::Begin() {
  const std::lock_guard lock(mutex);
  ++held;
  ++changes;
  return Hold(shared_from_this());
}

void PendingEffects::End() {
  std::vector<Engine::TaskSource<>> quiet;
  {
    const std::lock_guard lock(mutex);
    --held;
    ++changes;
    if (held == 0) quiet.swap(waiting);
  }
  // Completed outside the lock, since code resumed by a result may call back into this object.
  for (const Engine::TaskSource<>& source : quiet)
    source.SetResult();
}

std::optional<uint64_t> PendingEffects::QuietMark() const {
  const std::lock_guard lock(mutex);
  if (held > 0) return std::nullopt;
  return changes;
}

bool PendingEffects::WriteIfStillQuiet(uint64_t mark, const std::function<void()>& write) {
  const std::lock_guard lock(mutex);
  // Testing `held` would miss a begin and end in between: mark 4 has then become 6. `write` runs
  // under the lock, so it must not call this object.
  if (changes != mark) return false;
  write();
  return true;
}

Engine::Task<> PendingEffects::Quiet() {
  Engine::TaskSource<> source;
  {
    const std::lock_guard lock(mutex);
    if (held > 0) {
      waiting.push_back(source);
      return source.GetTask();
    }
  }
  source.SetResult();
  return source.GetTask();
}

void PendingEffects::Reached(const std::string& order) {
  const std::lock_guard lock(mutex);
  if (order > reached) reached = order;
}

bool PendingEffects::ReachedBeyond(const std::string& order) const {
  const std::lock_guard lock(mutex);
  return reached > order;
}

} // namespace Quillbrook::Core::Quaywright
