#pragma once

#include "engine/ui/button.h"
#include "engine/ui/label.h"

#include <functional>

class AlertMenu;

/// The town's play button: it shows the next level's number, greys out when no level is left, and enters the level.
class PlayMatch3Button : public Engine::Component {
public:
  static void Describe(Engine::Type<PlayMatch3Button>& type) {
    type.Field("levelField", &PlayMatch3Button::levelField)
        .Field("playButton", &PlayMatch3Button::playButton)
        .Operation("LoadMatch3GameScene", &PlayMatch3Button::LoadMatch3GameScene);
  }

  void LoadMatch3GameScene();
  /// Tells the player that every level is played, once while the alert is open; with `transitBackToSupergame` its
  /// button also leaves the level.
  static void ShowOutOfLevelsPopup(bool transitBackToSupergame);
  /// The out-of-levels alert is open. It counts only while the alert exists, however it was closed.
  static bool HasAnActiveAlert();

  Engine::Ref<Engine::Label> levelField;
  Engine::Ref<Engine::Button> playButton;

protected:
  void OnFrame() override;

private:
  static inline bool hasAnActiveAlert = false;
  static inline Engine::Ref<AlertMenu> _outOfLevelsAlert;
};

/// Closes the goals menu and goes back to the town.
class BackToMainSceneButton : public Engine::Component {
public:
  static void Describe(Engine::Type<BackToMainSceneButton>& type) {
    type.Operation("BackToMainScene", &BackToMainSceneButton::BackToMainScene);
  }

  void BackToMainScene();
};
