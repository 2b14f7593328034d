#pragma once

#include "engine/ui/anchored_rect.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"

#include <string>
#include <vector>

namespace Engine {

/// A choice of one of several options. `caption` shows the chosen one; a tap opens `list` (an inactive child) with one
/// copy of `item` (an inactive object in the list, with a `Button` and a `Label`) for each option, over an invisible
/// panel that closes it when tapped. Choosing an item sets the value and closes the list.
class Dropdown : public Component, public ClickHandler {
public:
  static void Describe(Type<Dropdown>& type) {
    type.Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("caption", &Dropdown::caption)
        .Field("list", &Dropdown::list)
        .Field("item", &Dropdown::item)
        .Field("interactable", &Dropdown::interactable)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide);
  }

  int Value() const { return value; }
  /// Chooses an option by index, clamped to the options.
  void SetValue(int index);
  void SetOptions(std::vector<std::string> newOptions);

  bool IsShown() const { return blocker.Get() != nullptr; }
  void Show();
  void Hide();

  void OnClick(const PointerEvent& event) override;

  std::vector<std::string> options;
  int value = 0;
  Ref<Label> caption;
  Ref<AnchoredRect> list;
  Ref<Object> item;
  bool interactable = true;

private:
  void OnEnable() override { ShowCaption(); }
  void OnDisable() override { Hide(); }
  void ShowCaption();

  Ref<Object> blocker;
  std::vector<Ref<Object>> items;
  /// The list's place under the dropdown, while it is shown above everything.
  Vec2 savedAnchorMin{0}, savedAnchorMax{0}, savedPosition{0}, savedSize{0};
};

} // namespace Engine
