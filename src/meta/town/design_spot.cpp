#include "meta/town/design_spot.h"

#include "engine/ui/unload_pictures.h"
#include "meta/player/player.h"
#include "shell/camera/camera_control.h"

void DesignSpot::InitializeSpot() {
  ToggleClutter(true);
  const Player* player = Player::instance.get();
  const std::optional<std::string> choice = player ? player->GetItemIDForSpotInCurrentLocation(spotID) : std::nullopt;
  if (choice) {
    ToggleClutter(false);
    for (const Engine::Ref<Item>& item : itemsTemplates) {
      // Restoring a choice opens no menu that could unlock the camera again, so it never locks it.
      if (item && item->ID() == *choice) Show(*item, false);
    }
  }
  // The looks that are not shown are read again only if the player opens the spot's menu or picks them.
  for (const Engine::Ref<Item>& item : itemsTemplates) {
    if (item && !item->GetObject().IsActiveSelf()) Engine::UnloadPictures(item->GetObject());
  }
  if (Clutter && !Clutter->IsActiveSelf()) Engine::UnloadPictures(*Clutter);
}

void DesignSpot::SelectItem(Item& item) {
  Show(item, lockCameraWhileOpen);
}

void DesignSpot::Show(Item& item, bool lockCamera) {
  ToggleClutter(false);
  CameraControl* camera = CameraControl::Instance.Get();
  if (panCamToTransform && camera) {
    if (lockCamera) camera->canControlCam = false;
    camera->StartRoutine(camera->PanCameraTo(panCamToTransform->Position() + cameraOffset, 1));
  }
  for (const Engine::Ref<Item>& option : itemsTemplates) {
    if (option) option->GetObject().SetActive(option.Get() == &item);
  }
  _selectedItem = &item;
}

void DesignSpot::ToggleClutter(bool value) {
  if (Clutter) Clutter->SetActive(value);
}

Item* DesignSpot::ItemForID(std::string_view optionID) const {
  for (const Engine::Ref<Item>& item : itemsTemplates) {
    if (item && item->ID() == optionID) return item.Get();
  }
  return nullptr;
}

int DesignSpot::getDesignChoiceNum(std::string_view choice) const {
  for (size_t index = 0; index < itemsTemplates.size(); ++index) {
    if (itemsTemplates[index] && itemsTemplates[index]->ID() == choice) return static_cast<int>(index);
  }
  return 0;
}
