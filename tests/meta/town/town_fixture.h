#pragma once

#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace Testing {

/// A location scene built in code: a hidden camera rig and content, and spots with three looks each, the game's
/// content mounted under a folder of the test's own.
class TownFixture : public testing::Test {
protected:
  TownFixture() {
    App::RegisterAllTypes();
    Engine::Resources::Mount({App::BuiltContentFolder(), extra.Path()});
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    AppInterface& app = AppInterface::CreateInstance();
    app.LocationManager = &Engine::CreateObject("LocationManager", &app.GetObject())->AddComponent<LocationManager>();
  }

  ~TownFixture() override {
    AppInterface::DestroyInstance();
    Player::instance.reset();
    Engine::Loop::Reset();
  }

  /// A spot of this id with items of these names, all hidden, and its clutter.
  DesignSpot& AddSpot(Engine::Object& parent, const std::string& id, const std::vector<std::string>& items) {
    const Engine::Ref<Engine::Object> object = Engine::CreateObject(id, &parent);
    DesignSpot& spot = object->AddComponent<DesignSpot>();
    spot.spotID = id;
    spot.Clutter = Engine::CreateObject("Clutter", object.Get());
    for (const std::string& name : items) {
      const Engine::Ref<Engine::Object> item = Engine::CreateObject(name, object.Get());
      item->SetActive(false);
      spot.itemsTemplates.emplace_back(&item->AddComponent<Item>());
    }
    spot.panCamToTransform = Engine::CreateObject("Target", object.Get());
    spot.panCamToTransform->SetPosition({2, 0, -2});
    return spot;
  }

  /// The location of a scene of this name, with a camera rig and spots; it is hidden as it is made.
  Location& MakeLocation(const std::string& sceneName, const std::vector<std::string>& spotIDs) {
    Engine::Scene& scene = Engine::Scenes::Create(sceneName);
    Engine::Scenes::SetActive(scene);
    const Engine::Ref<Engine::Object> root = Engine::CreateObject(sceneName);
    root->SetActive(false);
    const Engine::Ref<Engine::Object> rig = Engine::CreateObject("Rig", root.Get());
    Engine::Camera& camera = Engine::CreateObject("Camera", rig.Get())->AddComponent<Engine::Camera>();
    CameraControl& control = rig->AddComponent<CameraControl>();
    control.controlCam = &camera;
    const Engine::Ref<Engine::Object> content = Engine::CreateObject("SceneObjects", root.Get());
    Location& location = root->AddComponent<Location>();
    location.camera = &camera;
    location.cameraControl = &control;
    location.sceneObjects = content;
    for (const std::string& id : spotIDs)
      location.designSpots.emplace_back(&AddSpot(*content, id, {id + "_A", id + "_B", id + "_C"}));
    root->SetActive(true);
    return location;
  }

  static void Frames(int count, float seconds = 1.0f / 60) {
    for (int frame = 0; frame < count; ++frame)
      Engine::Loop::Frame(seconds);
  }

  static std::vector<std::string> Visible(const DesignSpot& spot) {
    std::vector<std::string> shown;
    if (spot.Clutter && spot.Clutter->IsActiveSelf()) shown.push_back("clutter");
    for (const Engine::Ref<Item>& item : spot.itemsTemplates) {
      if (item->GetObject().IsActiveSelf()) shown.push_back(item->ID());
    }
    return shown;
  }

  TemporaryFolder extra;
  LogCapture log;
};

} // namespace Testing
