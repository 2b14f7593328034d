/*
 * Hands out the system's identifiers and one lasting id of the app's own. One shared state,
 * guarded by its mutex, holds the current source of system identifiers and the last id with the
 * folder it came from. The id is read from the data folder, or made and written there when none is
 * usable.
 */
#include "platform/device/device.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"

#include <mutex>

namespace Platform::Device {

namespace {

/// A desktop has no advertising service and gives apps no id of its own.
class DesktopIdentifiers : public Identifiers {
public:
  std::optional<AdvertisingInfo> Advertising() override { return std::nullopt; }
  std::optional<std::string> SystemId() override { return std::nullopt; }
};

struct State {
  std::mutex mutex;
  std::shared_ptr<Identifiers> identifiers = std::make_shared<DesktopIdentifiers>();
  std::filesystem::path uniqueIdFolder;
  std::string uniqueId;
};

// Allocated once and never freed, so calls made while the process exits still find it.
State& Current() {
  static auto& state = *new State;
  return state;
}

// Matches what UniqueIdentifier writes: a UUID of 36 characters without its 4 dashes has 32 hex
// digits.
bool IsUsableId(std::string_view text) {
  return text.size() == 32 && std::ranges::all_of(text, [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
}

} // namespace

std::shared_ptr<Identifiers> CurrentIdentifiers() {
  State& state = Current();
  const std::lock_guard lock(state.mutex);
  return state.identifiers;
}

void UseIdentifiers(std::shared_ptr<Identifiers> identifiers) {
  State& state = Current();
  const std::lock_guard lock(state.mutex);
  state.identifiers = identifiers ? std::move(identifiers) : std::make_shared<DesktopIdentifiers>();
}

std::string UniqueIdentifier() {
  State& state = Current();
  // Held to the end, so two first callers cannot make two different ids.
  const std::lock_guard lock(state.mutex);
  const std::filesystem::path folder = Engine::Application::DataPath();
  // The folder is compared because the remembered id belongs to one data folder; another folder
  // has its own.
  if (state.uniqueIdFolder == folder && !state.uniqueId.empty()) return state.uniqueId;

  const std::filesystem::path path = folder / "device_id";
  std::string id;
  try {
    id = std::string(Engine::Text::Trim(Engine::Files::Read(path).value_or("")));
  } catch (const Engine::IoError& error) {
    Engine::Log::Warning("The device id cannot be read, so a new one is made: {0}", std::string(error.what()));
  }
  if (!IsUsableId(id)) {
    if (!id.empty()) {
      try {
        Engine::Log::Warning("The device id in {0} is damaged, so a new one is made; the old one is kept as {1}.", path,
                             Engine::Files::MoveAside(path));
      } catch (const Engine::IoError& error) {
        Engine::Log::Warning("The device id in {0} is damaged, so a new one is made: {1}", path,
                             std::string(error.what()));
      }
    }
    id = Engine::Text::Replace(Engine::Random::Uuid(), "-", "");
    try {
      Engine::Files::Replace(path, id);
    } catch (const Engine::IoError& error) {
      Engine::Log::Warning("The device id cannot be kept, so it lasts this run only: {0}", std::string(error.what()));
    }
  }
  state.uniqueIdFolder = folder;
  // Remembered even when the write failed, so later calls for this folder get the same id.
  state.uniqueId = id;
  return id;
}

} // namespace Platform::Device
