#include "store/facade/qw_configs.h"

#include "engine/core/text.h"

#include <mutex>

namespace Quillbrook::Core::Quaywright {

namespace {

/// The ids are set on the main thread while the store's pool tasks read them: each is replaced and read whole.
struct UserIds {
  std::mutex mutex;
  QWConfigs::Text _temporaryUserId;
  QWConfigs::Text _actualUserId;

  static UserIds& Shared() {
    static auto& ids = *new UserIds;
    return ids;
  }

  std::pair<QWConfigs::Text, QWConfigs::Text> Both() {
    const std::lock_guard lock(mutex);
    return {_temporaryUserId, _actualUserId};
  }
};

bool Convertible(const QWConfigs::Text& temporary, const QWConfigs::Text& actual) {
  return temporary && actual && !temporary->empty() && !actual->empty() && *temporary != *actual;
}

} // namespace

Engine::Event<const QWConfigs::Text&>& QWConfigs::OnActualUserIdChanged() {
  static auto& changed = *new Engine::Event<const Text&>;
  return changed;
}

void QWConfigs::Initialize() {
  QWLockableOption::AssertUnlocked();
  SetTemporaryUserId(std::nullopt);
  SetActualUserId(std::nullopt);
  AppId = QWConfigOption<Text>();
  Version = QWConfigOption<Text>();
  ModuleRoot = "QWScripts";
  DBFilePath = "GameState.db";
  DebugPort = -1;
  WaitDebugger = false;
}

void QWConfigs::SetTemporaryUserId(Text id) {
  UserIds& ids = UserIds::Shared();
  const std::lock_guard lock(ids.mutex);
  ids._temporaryUserId = std::move(id);
}

QWConfigs::Text QWConfigs::TemporaryUserId() {
  return UserIds::Shared().Both().first;
}

void QWConfigs::SetActualUserId(Text id) {
  UserIds& ids = UserIds::Shared();
  {
    const std::lock_guard lock(ids.mutex);
    if (ids._actualUserId == id) return;
    ids._actualUserId = id;
  }
  OnActualUserIdChanged()(id);
}

QWConfigs::Text QWConfigs::ActualUserId() {
  return UserIds::Shared().Both().second;
}

std::string QWConfigs::UserId() {
  const auto [temporary, actual] = UserIds::Shared().Both();
  if (actual) return *actual;
  if (temporary) return *temporary;
  throw Engine::InvalidOperation("ID required");
}

bool QWConfigs::HasActualUserId() {
  return ActualUserId().has_value();
}

bool QWConfigs::CanConvertId() {
  const auto [temporary, actual] = UserIds::Shared().Both();
  return Convertible(temporary, actual);
}

bool QWConfigs::UseServer() {
  const Text version = Version.Value();
  return version && !version->empty();
}

std::string QWConfigs::ConvertToActualUserId(std::string_view text) {
  const auto [temporary, actual] = UserIds::Shared().Both();
  if (!Convertible(temporary, actual)) return std::string(text);
  return Engine::Text::Replace(text, *temporary, *actual);
}

std::string QWConfigs::ConvertToFallbackUserId(std::string_view text) {
  const auto [temporary, actual] = UserIds::Shared().Both();
  if (!Convertible(temporary, actual)) return std::string(text);
  return Engine::Text::Replace(text, *actual, *temporary);
}

} // namespace Quillbrook::Core::Quaywright
