#pragma once

#include "engine/render/camera.h"
#include "engine/scene/type.h"
#include "meta/town/design_spot.h"
#include "shell/camera/camera_control.h"

#include <string>
#include <vector>

/// The root of a location scene: its camera and camera controller, its visible content and its design spots. A
/// location is hidden from the moment it loads until the location manager shows it; its id is its scene's name.
class Location : public Engine::Component {
public:
  static void Describe(Engine::Type<Location>& type) {
    type.Field("camera", &Location::camera)
        .Field("cameraControl", &Location::cameraControl)
        .Field("sceneObjects", &Location::sceneObjects)
        .Field("designSpots", &Location::designSpots);
  }

  /// Shows or hides the location; showing it lifts the screen fade a second after the town view exists.
  void ShowCamera(bool show);
  std::string locationID() const;

  Engine::Ref<Engine::Camera> camera;
  Engine::Ref<CameraControl> cameraControl;
  Engine::Ref<Engine::Object> sceneObjects;
  std::vector<Engine::Ref<DesignSpot>> designSpots;

  static constexpr float fadeDelay = 1;

protected:
  void OnCreate() override { ShowCamera(false); }
  void OnStart() override;

private:
  Engine::Routine FadeOut();
};
