/*
 * Runs a choice list that opens on a full-canvas blocker, and the blocker's existence is what
 * marks it as open. Show moves the list under the blocker and fills it with copies of the item;
 * Hide destroys the copies, puts the list back and removes the blocker. The saved anchors,
 * position and size carry the list's placement from one to the other.
 */
#include "engine/ui/dropdown.h"

#include "engine/scene/loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

void Dropdown::SetValue(int index) {
  // Clamping needs a high bound of at least 0, so an empty list is handled apart. With three
  // options, 7 becomes 2.
  const int chosen = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  value = chosen;
  ShowCaption();
}

void Dropdown::SetOptions(std::vector<std::string> newOptions) {
  options = std::move(newOptions);
  value = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  ShowCaption();
}

void Dropdown::ShowCaption() {
  if (Label* shown = caption.Get()) {
    shown->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : "";
  }
}

void Dropdown::OnClick(const PointerEvent&) {
  if (!interactable || !GroupStateOf(GetObject()).interactable) return;
  if (IsShown()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  AnchoredRect* panel = list.Get();
  Canvas* canvas = Canvas::Of(GetObject());
  if (IsShown() || !panel || !item || !canvas) return;

  // An invisible panel over the whole canvas catches every tap outside the list and closes it.
  const Ref<Object> cover = CreateObject("DropdownBlocker", &canvas->GetObject());
  auto& coverRect = cover->AddComponent<AnchoredRect>();
  coverRect.anchorMin = Vec2(0);
  coverRect.anchorMax = Vec2(1);
  coverRect.size = Vec2(0);
  // Gives the cover its rectangle at once, since the list is about to be placed under it.
  coverRect.Apply(canvas->LocalRect());
  auto& coverImage = cover->AddComponent<Image>();
  coverImage.color = Colors::clear;
  auto& coverButton = cover->AddComponent<Button>();
  coverButton.response = PressResponse::None;
  coverButton.Clicked.Add(this, [this] { Hide(); });
  blocker = cover;

  // Laid out in its own place first, then lifted above the panel where it stays on screen.
  Object& shown = panel->GetObject();
  shown.SetActive(true);
  canvas->Layout();
  savedAnchorMin = panel->anchorMin;
  savedAnchorMax = panel->anchorMax;
  savedPosition = panel->position;
  savedSize = panel->size;
  // Read after the layout and before the anchors change: with stretched anchors, the size field
  // alone is not the panel's real size.
  const Vec2 size = panel->Size();
  // Keeps the world placement; the local position read below is then relative to the cover.
  shown.SetParent(cover.Get(), true);
  panel->anchorMin = panel->anchorMax = Vec2(0.5f);
  panel->size = size;
  panel->position = Vec2(shown.LocalPosition());

  Object* holder = item->Parent();
  for (size_t index = 0; index < options.size(); ++index) {
    const Ref<Object> copy = Instantiate(*item, holder);
    copy->SetName("Item " + std::to_string(index));
    copy->SetActive(true);
    if (auto* text = copy->GetComponentInChildren<Label>(true)) text->text = options[index];
    if (auto* button = copy->GetComponentInChildren<Button>(true)) {
      button->Clicked.Add(this, [this, index] {
        SetValue(static_cast<int>(index));
        Hide();
      });
    }
    items.push_back(copy);
  }
  canvas->Layout();
}

void Dropdown::Hide() {
  if (!IsShown()) return;
  for (const Ref<Object>& copy : items) {
    if (Object* each = copy.Get()) {
      each->SetActive(false);
      Destroy(each);
    }
  }
  items.clear();
  if (AnchoredRect* panel = list.Get()) {
    Object& shown = panel->GetObject();
    // Moved out before the blocker is destroyed, because the list is its child while open.
    shown.SetParent(&GetObject(), false);
    shown.SetActive(false);
    panel->anchorMin = savedAnchorMin;
    panel->anchorMax = savedAnchorMax;
    panel->position = savedPosition;
    panel->size = savedSize;
  }
  Destroy(blocker.Get());
  blocker = nullptr;
}

} // namespace Engine
