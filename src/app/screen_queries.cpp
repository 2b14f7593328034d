#include "app/screen_queries.h"

#include "engine/core/screen.h"
#include "engine/gui/gui.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/world_raycaster.h"

#include <algorithm>

namespace App {

namespace {

Engine::Rect ScreenArea() {
  return {{0, 0}, Engine::Screen::Size()};
}

/// The part of a UI object that is on screen and not faded out, or nothing.
std::optional<Engine::Rect> UiRectOf(const Engine::Object& object) {
  const auto* rect = object.GetComponent<Engine::AnchoredRect>();
  if (!rect || !object.IsActiveInHierarchy() || object.IsTemplate()) return std::nullopt;
  // The outermost canvas draws what lies under it: switched off, it shows none of it.
  if (const Engine::Canvas* canvas = Engine::Canvas::Of(object); canvas && !canvas->IsEnabled()) return std::nullopt;
  if (Engine::GroupStateOf(object).alpha <= 0.01f) return std::nullopt;
  const Engine::Rect onScreen = rect->ScreenRect().Intersection(ScreenArea());
  if (onScreen.IsEmpty()) return std::nullopt;
  return onScreen;
}

/// Where a tap reaches a world object through its collider: a small square around the collider's centre, as a camera
/// that takes taps shows it, when nothing lies over it there.
std::optional<Engine::Rect> WorldRectOf(const Engine::Object& object) {
  const auto* collider = object.GetComponent<Engine::Collider2D>();
  if (!collider || !collider->IsActiveAndEnabled()) return std::nullopt;
  const Engine::Vec3 centre = object.TransformPoint(Engine::Vec3(collider->Offset(), 0));
  for (const Engine::WorldRaycaster* raycaster : Engine::FindComponents<Engine::WorldRaycaster>()) {
    const auto* camera = raycaster->GetComponent<Engine::Camera>();
    if (!raycaster->IsActiveAndEnabled() || !camera || !camera->IsActiveAndEnabled() || !camera->Sees(object.Layer()))
      continue;
    const Engine::Vec2 point(camera->WorldToScreenPoint(centre));
    if (!camera->PixelRect().Contains(point) || !ScreenArea().Contains(point)) continue;
    const auto hits = Engine::Raycasters::RaycastAll(point);
    const Engine::Object* top = hits.empty() ? nullptr : hits.front().object.Get();
    if (top && (top == &object || top->IsChildOf(object))) return Engine::Rect{point - Engine::Vec2(1), {2, 2}};
  }
  return std::nullopt;
}

/// The labels that can be read, top to bottom, then left to right.
std::vector<const Engine::Label*> VisibleLabels() {
  std::vector<std::pair<Engine::Rect, const Engine::Label*>> shown;
  for (const Engine::Label* label : Engine::FindComponents<Engine::Label>()) {
    if (!label->IsActiveAndEnabled() || label->text.empty() || label->color.a <= 0.01f) continue;
    if (const auto rect = UiRectOf(label->GetObject())) shown.emplace_back(*rect, label);
  }
  std::ranges::stable_sort(shown, [](const auto& a, const auto& b) {
    const float topA = a.first.Max().y, topB = b.first.Max().y;
    return topA != topB ? topA > topB : a.first.min.x < b.first.min.x;
  });
  std::vector<const Engine::Label*> labels;
  for (const auto& [rect, label] : shown)
    labels.push_back(label);
  return labels;
}

} // namespace

ScreenQueries& ScreenQueries::Current() {
  static auto& queries = *new ScreenQueries{
      .rectOf =
          [](const Engine::Object& object) {
            const auto rect = UiRectOf(object);
            return rect ? rect : WorldRectOf(object);
          },
      .visibleTexts =
          [] {
            std::vector<std::string> texts;
            for (const Engine::Label* label : VisibleLabels())
              texts.push_back(label->text);
            // The GUI draws over every canvas.
            for (const Engine::Gui::Shown& shown : Engine::Gui::LastShown())
              texts.push_back(shown.text);
            return texts;
          },
      .objectWithText = [](const std::string& text) -> Engine::Object* {
        for (const Engine::Label* label : VisibleLabels()) {
          if (label->text.find(text) != std::string::npos) return &label->GetObject();
        }
        return nullptr;
      },
      .textRect = [](const std::string& text) -> std::optional<Engine::Rect> {
        for (const Engine::Gui::Shown& shown : Engine::Gui::LastShown()) {
          if (shown.text.find(text) == std::string::npos) continue;
          // From the GUI's top left to the screen's bottom left.
          return Engine::Rect{{shown.rect.min.x, float(Engine::Screen::Height()) - shown.rect.Max().y},
                              shown.rect.size};
        }
        return std::nullopt;
      },
  };
  return queries;
}

} // namespace App
