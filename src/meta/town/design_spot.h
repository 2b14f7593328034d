#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/type.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One option of a design spot: an object placed in the location, shown on the spot once the player picks it. Its
/// object's name is the id that the player's choice stores.
class Item : public Engine::Component {
public:
  static void Describe(Engine::Type<Item>& type) {
    type.Field("thumbnail", &Item::thumbnail)
        .Field("locationID", &Item::locationID)
        .Field("spotID", &Item::spotID)
        .Field("flag", &Item::flag);
  }

  const std::string& ID() const { return Name(); }

  /// Shown on the option's row of the design menu; may be missing.
  std::shared_ptr<const Engine::Sprite> thumbnail;
  std::string locationID;
  std::string spotID;
  std::string flag;
};

/// A place in a location that the player furnishes: of its interchangeable items exactly one shows once the player
/// has chosen, and its clutter shows while nothing is chosen.
class DesignSpot : public Engine::Component {
public:
  static void Describe(Engine::Type<DesignSpot>& type) {
    type.Field("spotID", &DesignSpot::spotID)
        .Field("icon", &DesignSpot::icon)
        .Field("Clutter", &DesignSpot::Clutter)
        .Field("itemsTemplates", &DesignSpot::itemsTemplates)
        .Field("panCamToTransform", &DesignSpot::panCamToTransform)
        .Field("lockCameraWhileOpen", &DesignSpot::lockCameraWhileOpen);
  }

  /// Where the town camera sits for a point that it looks at.
  static constexpr Engine::Vec3 cameraOffset{13, 0, 13};

  /// Shows the player's choice for this spot in the current location, else its clutter.
  void InitializeSpot();
  /// Shows the item on the spot, and pans the camera there; the camera locks when the spot says so.
  void SelectItem(Item& item);
  void ToggleClutter(bool value);
  bool IsUnlocked() const { return true; }
  Item* ItemForID(std::string_view optionID) const;
  Item* getSelectedItem() const { return _selectedItem.Get(); }
  /// The place in the list of the first item of this id, for picking the line that matches a choice; else 0.
  int getDesignChoiceNum(std::string_view choice) const;

  std::string spotID;
  std::shared_ptr<const Engine::Sprite> icon;
  Engine::Ref<Engine::Object> Clutter;
  /// The spot's options in menu order: objects placed in the location.
  std::vector<Engine::Ref<Item>> itemsTemplates;
  Engine::Ref<Engine::Object> panCamToTransform;
  bool lockCameraWhileOpen = false;

private:
  void Show(Item& item, bool lockCamera);

  Engine::Ref<Item> _selectedItem;
};
