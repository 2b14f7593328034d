#include "app/host.h"

#include "app/registration.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/async/pool.h"
#include "engine/audio/mixer.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/web/web.h"
#include "meta/player/player.h"
#include "platform/catalog/catalog.h"
#include "platform/crash/crash_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "shell/camera/camera_manager.h"

#include <malloc.h>

namespace App {

Host::Host(HostOptions given) : options(std::move(given)) {
  // Large blocks, such as pictures' pixels and the driver's textures, are mapped apart and given back to the system
  // as soon as they are freed. Left to itself, the allocator keeps blocks of up to 32 MiB in its heap once the first
  // large one is freed, where the holes that loading leaves stay resident.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  CompleteHostOptions(options);
  options.dataDir = WritableDataFolder(options.dataDir);
  Engine::Application::Configure({.productName = "Larkhaven",
                                  .identifier = "com.quillbrook.larkhaven",
                                  .version = "1.0.0",
                                  .dataPath = options.dataDir,
                                  .development = options.development});
  std::vector<std::filesystem::path> content{BuiltContentFolder()};
  if (!options.contentDir.empty()) content.push_back(options.contentDir);
  Engine::Resources::Mount(std::move(content));
  if (!options.caFile.empty()) {
    Engine::Web::SetCaFile(options.caFile);
    Orvel::OrvelConfigs::SetCertificateAuthorityFile(options.caFile.string());
  }
  if (!options.backend.empty()) Orvel::OrvelConfigs::SetServiceURL(options.backend);
  RegisterAllTypes();
}

Host::~Host() {
  if (!quit) Quit();
  Engine::Loop::Reset();
  Engine::Audio::Close();
  Engine::Pool::Shutdown();
  Engine::Preferences::Close();
}

void Host::Start() {
  Engine::Audio::Open();
  Engine::Log::Info("Starting in the scene {0}, with data in {1}.", options.scene, options.dataDir);
  Engine::Scenes::Load(options.scene);
}

void Host::Frame(float seconds) {
  Engine::Loop::Frame(seconds);
  if (Engine::Application::IsQuitRequested() && !quit)
    Quit();
  else if (Engine::Application::TakeRelaunchRequest() && !quit)
    Relaunch();
}

void Host::Relaunch() {
  Engine::Log::Info("Starting again in the scene {0}.", options.scene);
  Engine::Loop::Quit();
  // A new process would have neither this run's crash reporting, nor its content catalogues and loaded assets, nor
  // the player and the town's cameras that live outside the scenes: the start-up makes them anew from the saved game.
  Platform::Crash::Client::Stop();
  Engine::Loop::Reset();
  Platform::Catalog::Reset();
  Engine::Addressed::Reset();
  Player::instance.reset();
  Managers::CameraManager::instance.reset();
  Engine::Scenes::Load(options.scene);
}

void Host::Pause() {
  if (paused) return;
  Focus(false);
  paused = true;
  Engine::Audio::Pause(true);
  Engine::Loop::Pause(true);
}

void Host::Resume() {
  if (!paused) return;
  paused = false;
  Engine::Audio::Pause(false);
  Engine::Loop::Pause(false);
  Focus(true);
}

void Host::Focus(bool focused) {
  // The window reports losing focus on its own and again as it is minimised; the game hears each change once.
  if (std::exchange(this->focused, focused) == focused) return;
  if (!focused) Engine::Input::LoseFocus();
  Engine::Loop::Focus(focused);
}

void Host::Quit() {
  if (quit) return;
  Pause();
  quit = true;
  Engine::Loop::Quit();
}

} // namespace App
