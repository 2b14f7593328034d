#include "app/host.h"

#include "app/registration.h"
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
#include "sdk/runtime/config/orvel_configs.h"

namespace App {

Host::Host(HostOptions given) : options(std::move(given)) {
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
  if (Engine::Application::IsQuitRequested() && !quit) Quit();
}

void Host::Pause() {
  if (paused) return;
  Focus(false);
  paused = true;
  Engine::Loop::Pause(true);
}

void Host::Resume() {
  if (!paused) return;
  paused = false;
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
