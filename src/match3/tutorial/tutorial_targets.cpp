/*
 * Chooses what a tutorial arrow points at and keeps the arrow over it. Targets register themselves
 * in a shared set, and references look them up by tag or name one directly. On each fixed step an
 * active ArrowStep goes through its references and calls the arrow's Show when the target changes,
 * while the arrow repositions itself in its own fixed step. A tap on a target that the arrow
 * listens to comes back through Continue, which may end the step.
 */
#include "match3/tutorial/tutorial_targets.h"

#include "engine/render/camera.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "match3/tutorial/conditions.h"

#include <algorithm>
#include <ranges>

namespace Tessellary::Game::Tutorial {

namespace {

/// How far above a world target's anchor the arrow aims, along the camera's up, in world units.
constexpr float worldLift = 5;
/// The size of the arrow's frame over a world target, in layout units.
constexpr float worldTargetSize = 100;

// An object without conditions passes, so a plain reference always qualifies.
bool AllHold(const Engine::Object& object) {
  return std::ranges::all_of(object.GetComponents<Condition>(),
                             [](Condition* condition) { return condition->IsSatisfied(); });
}

} // namespace

// Created on first use, so it exists whenever the first target registers. The pointers do not own
// the targets; OnDestroy removes them. The set is ordered by address, so its order says nothing
// about the scene's.
std::set<TutorialTarget*>& TutorialTarget::all() {
  static std::set<TutorialTarget*> targets;
  return targets;
}

std::set<TutorialTarget*> TutorialTarget::WithTag(const std::string& tag) {
  std::set<TutorialTarget*> found;
  for (TutorialTarget* target : all()) {
    // Tags must match exactly. Being active in the hierarchy is not tested here; UpdateTarget does
    // that.
    if (target->IsEnabled() && std::ranges::find(target->tags, tag) != target->tags.end()) found.insert(target);
  }
  return found;
}

void TutorialTarget::OnPointerDown(const Engine::PointerEvent&) {
  UITutorialElement* element = listeningTutorialElement.Get();
  if (!element) return;
  // Cleared before Continue, so that a listener registered during that call is not wiped
  // afterwards.
  listeningTutorialElement = nullptr;
  element->Continue();
}

// Merging sets keeps a target that carries several of the tags only once.
std::set<TutorialTarget*> TaggedTutorialTargetReference::GetTutorialTargets() const {
  std::set<TutorialTarget*> found;
  for (const std::string& tag : tutorialTargetTags)
    found.merge(TutorialTarget::WithTag(tag));
  return found;
}

std::set<TutorialTarget*> DirectTutorialTargetReference::GetTutorialTargets() const {
  if (TutorialTarget* target = tutorialTarget.Get()) return {target};
  return {};
}

void ArrowStep::Begin() {
  TutorialStep::Begin();
  UpdateTarget();
}

void ArrowStep::End() {
  // UpdateTarget calls Show only for a target other than currentTarget, so without this reset a
  // step begun again on the same target would show no arrow.
  currentTarget = nullptr;
  if (UITutorialArrow* arrow = UITutorialArrow::instance.Get()) arrow->Hide();
  TutorialStep::End();
}

void ArrowStep::OnFixedStep() {
  if (isActive) UpdateTarget();
  if (IsReadyToEnd()) {
    End();
    // Leaves at once, so the base class's fixed step does not run on a step that has just ended.
    return;
  }
  TutorialStep::OnFixedStep();
}

void ArrowStep::UpdateTarget() {
  const std::vector<TutorialTargetReference*> references =
      GetObject().GetComponentsInChildren<TutorialTargetReference>();
  UITutorialArrow* arrow = UITutorialArrow::instance.Get();
  // Later references take precedence. With three, index 2 is tried first, then 1, then 0; the
  // decrement inside the condition keeps the unsigned index from wrapping below zero.
  for (size_t index = references.size(); index-- > 0;) {
    const TutorialTargetReference& reference = *references[index];
    if (!AllHold(reference.GetObject())) continue;
    for (TutorialTarget* target : reference.GetTutorialTargets()) {
      if (target->GetObject().IsActiveInHierarchy()) {
        if (currentTarget.Get() != target) {
          currentTarget = target;
          // Only the last reference makes a tap continue the step: of three, index 2 gives 2 + 1
          // == 3, while earlier ones pass false.
          if (arrow) arrow->Show(*target, *this, index + 1 == references.size());
        }
        return;
      }
      // Hide drops the arrow's target, so currentTarget is cleared with it; the next active target
      // then goes through Show again, even if it was the one pointed at before.
      currentTarget = nullptr;
      if (arrow) arrow->Hide();
    }
  }
}

void UITutorialArrow::OnCreate() {
  instance = this;
  Hide();
}

// The target is set before Place, which would otherwise hide the arrow. ShowStep switches root on,
// and Place then decides whether it stays visible.
void UITutorialArrow::Show(TutorialTarget& shown, ArrowStep& step, bool tapToContinue) {
  if (tapToContinue) shown.listeningTutorialElement = this;
  target = &shown;
  ShowStep(step);
  Place();
}

void UITutorialArrow::Hide() {
  target = nullptr;
  UITutorialElement::Hide();
}

void UITutorialArrow::OnTap() {
  TutorialTarget* shown = target.Get();
  if (!shown) return;
  for (ITappable* tappable : shown->GetObject().GetComponents<ITappable>())
    tappable->OnTap();
}

void UITutorialArrow::Place() {
  TutorialTarget* shown = target.Get();
  if (!shown) {
    // Place runs every fixed step, so Hide is called only while root is still on.
    if (root && root->IsActiveSelf()) Hide();
    return;
  }
  const std::pair<Engine::Ref<Engine::Object>, TutorialTarget::ArrowDirection> arrows[] = {
      {upArrow, TutorialTarget::ArrowDirection::Up},
      {downArrow, TutorialTarget::ArrowDirection::Down},
      {leftArrow, TutorialTarget::ArrowDirection::Left},
      {rightArrow, TutorialTarget::ArrowDirection::Right}};
  for (const auto& [arrow, direction] : arrows) {
    if (arrow) arrow->SetActive(direction == shown->arrowDirection);
  }
  if (!root) return;
  Engine::Object& frame = *root;
  Engine::Object* parent = frame.Parent();
  auto* rect = frame.GetComponent<Engine::AnchoredRect>();
  const Engine::Canvas* canvas = parent ? Engine::Canvas::Of(*parent) : nullptr;
  const std::optional<Engine::Rect> parentRect = parent ? Engine::RectOf(*parent) : std::nullopt;
  if (!rect || !canvas || !parentRect) return;
  // Over a UI element the frame takes its rectangle; over a world object it is a small square above the anchor.
  Engine::Rect screen;
  const Engine::Object& aimed = shown->GetObject();
  if (const auto* targetRect = aimed.GetComponent<Engine::AnchoredRect>(); targetRect && Engine::Canvas::Of(aimed)) {
    screen = targetRect->ScreenRect();
  } else if (const Engine::Camera* camera = Engine::Camera::Main()) {
    const Engine::Object& anchor = shown->anchor ? *shown->anchor : aimed;
    // The lift follows the camera's up, so the arrow sits above the anchor on screen however the
    // camera is tilted.
    const Engine::Vec2 point(camera->WorldToScreenPoint(anchor.Position() + camera->Up() * worldLift));
    // Layout units become pixels through the canvas scale: at a scale of 2, half is 100 and the
    // frame is 200 pixels wide.
    const float half = worldTargetSize * 0.5f * canvas->Scale();
    screen = Engine::Rect::Between(point - half, point + half);
  }
  const std::optional<Engine::Vec2> low = canvas->FromScreen(*parent, screen.min);
  const std::optional<Engine::Vec2> high = canvas->FromScreen(*parent, screen.Max());
  const bool placed = !screen.IsEmpty() && low && high;
  if (placed) rect->Place(Engine::Rect::Between(*low, *high), *parentRect);
  // Runs on every placement, so the frame returns by itself once the target can be placed again. A
  // target that is not pointable still gets its rectangle but shows no arrow.
  frame.SetActive(placed && shown->isPointable);
}

} // namespace Tessellary::Game::Tutorial
