#pragma once

#include "engine/async/pool.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/tutorial/conditions.h"
#include "meta/tutorial/tutorial.h"
#include "meta/tutorial/tutorial_manager.h"
#include "shell/app_interface.h"
#include "shell/hud/top_hud.h"
#include "shell/menus/app_menu_manager.h"
#include "shell/save/save_state_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace Testing {

/// A condition that the test sets.
class Switch : public Condition {
public:
  static void Describe(Engine::Type<Switch>& type) { type.Extends<Condition>(); }
  bool Evaluate() override { return on; }
  bool on = false;
};

/// A town with a player, a tutorial manager, a menu manager and a top HUD that the test shows and hides; tutorials
/// are built in code.
class TutorialFixture : public testing::Test {
protected:
  using MenuType = AppMenuManager::MenuType;

  TutorialFixture() {
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    Engine::Scenes::Create("Town");
    AppInterface& app = AppInterface::CreateInstance();
    const Engine::Ref<Engine::Object> global = Engine::CreateObject("GlobalMenuRoot");
    const Engine::Ref<Engine::Object> game = Engine::CreateObject("GameMenuRoot");
    menus = &Engine::CreateObject("AppMenuManager", &app.GetObject())->AddComponent<AppMenuManager>();
    menus->topHUDObjectName = "HUD_top";
    menus->Initialize(*global, *game);
    app.AppMenuManager = menus;
    topHud = &Engine::CreateObject("HUD_top")->AddComponent<TopHud>();
    manager = &Engine::CreateObject("QB_TutorialManager")->AddComponent<QB_TutorialManager>();
  }

  ~TutorialFixture() override {
    AppInterface::DestroyInstance();
    Engine::Loop::Reset();
    Player::instance.reset();
    Engine::Preferences::DeleteAll();
    Engine::Preferences::Close();
  }

  /// Loads the save state from the data folder, running frames until it is done.
  SaveStateManager& LoadSave() {
    auto& save = Engine::CreateObject("SaveStateManager")->AddComponent<SaveStateManager>();
    bool done = false;
    save.loadStateComplete.Add([&] { done = true; });
    save.LoadGame();
    for (int frame = 0; frame < 300 && !done; ++frame) {
      Engine::Pool::WaitUntilIdle(std::chrono::seconds(1));
      Frame();
    }
    EXPECT_TRUE(done);
    return save;
  }

  /// A loaded new player who has seen the onboarding story.
  void Onboarded() { LoadSave().hasFinishedOnboarding = true; }

  /// A tutorial under the manager, inactive until `Engine::Object::SetActive`.
  Tutorial& AddTutorial(const std::string& name) {
    const Engine::Ref<Engine::Object> object = Engine::CreateObject(name, &manager->GetObject());
    object->SetActive(false);
    return object->AddComponent<Tutorial>();
  }

  template <class Step>
  Step& AddStep(Tutorial& tutorial, const std::string& name) {
    return Engine::CreateObject(name, &tutorial.GetObject())->AddComponent<Step>();
  }

  /// One frame of 0.02 s: one fixed step, then the frame.
  static void Frame(int count = 1) {
    for (int frame = 0; frame < count; ++frame)
      Engine::Loop::Frame(0.02f);
  }

  AppMenuManager* menus = nullptr;
  TopHud* topHud = nullptr;
  TemporaryFolder data;
  LogCapture log;
  QB_TutorialManager* manager;
};

} // namespace Testing
