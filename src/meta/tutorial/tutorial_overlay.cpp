/*
 * Places the tutorial pointers over the town: an arrow at one target and a hand that drags between
 * two. A target's place is first found in screen pixels, through its canvas for a UI element or
 * the main camera for a world object, and then converted to the space of the pointer's parent. The
 * arrow repeats this every fixed step and the hand every frame while it is shown, so both follow
 * targets and cameras that move.
 */
#include "meta/tutorial/tutorial_overlay.h"

#include "engine/render/camera.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "meta/tutorial/tutorial.h"
#include "meta/tutorial/tutorial_steps.h"
#include "meta/tutorial/tutorial_target.h"

#include <algorithm>

namespace {

/// How far above a world target's anchor the pointers aim, along the camera's up, in world units.
constexpr float worldLift = 5;
/// The size of the arrow's frame over a world target, in layout units.
constexpr float worldTargetSize = 100;

/// The screen point above a world object's anchor, as the main camera shows it.
std::optional<Engine::Vec2> WorldScreenPoint(const TutorialTarget& target) {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) return std::nullopt;
  const Engine::Object& aim = target.anchor ? *target.anchor : target.GetObject();
  // The lift follows the camera's up and not the world's, so the point rises on the screen even
  // when the camera looks steeply down.
  return Engine::Vec2(camera->WorldToScreenPoint(aim.Position() + camera->Up() * worldLift));
}

bool IsUi(const TutorialTarget& target) {
  return Engine::Canvas::Of(target.GetObject()) != nullptr;
}

} // namespace

std::optional<Engine::Vec2> TutorialTargetScreenPoint(const TutorialTarget& target) {
  const Engine::Object& object = target.GetObject();
  if (const Engine::Canvas* canvas = Engine::Canvas::Of(object)) return canvas->ToScreen(object, Engine::Vec3(0));
  return WorldScreenPoint(target);
}

void UITutorialElement::ShowStep(TutorialStep& step) {
  tutorialStep = &step;
  if (root) root->SetActive(true);
}

void UITutorialElement::Hide() {
  if (root) root->SetActive(false);
}

void UITutorialElement::Continue() {
  TutorialStep* step = tutorialStep.Get();
  if (!step || !step->IsReadyToEnd()) return;
  // Hidden before the step ends, because End can begin the next step at once, and hiding
  // afterwards could remove what that step has just shown here.
  Hide();
  step->End();
}

void UITutorialArrow::Show(TutorialTarget& shown, ArrowStep& step, bool tapToContinueTutorial) {
  if (tapToContinueTutorial) shown.listeningTutorialElement = this;
  target = &shown;
  ShowStep(step);
  // Placing last leaves the arrow hidden over a target that is not pointable.
  Place();
}

void UITutorialArrow::Hide() {
  // A target left listening would let a later tap on it continue whatever step the arrow shows next.
  if (TutorialTarget* shown = target.Get(); shown && shown->listeningTutorialElement.Get() == this) {
    shown->listeningTutorialElement = nullptr;
  }
  // Without this the next fixed step would place the frame over the old target and show it again.
  target = nullptr;
  UITutorialElement::Hide();
}

void UITutorialArrow::OnTap() {
  // The frame lies over its target, so a tap on the arrow is handed to the tappables on the
  // target's own object.
  TutorialTarget* shown = target.Get();
  if (!shown) return;
  for (ITappable* tappable : shown->GetObject().GetComponents<ITappable>())
    tappable->OnTap();
}

void UITutorialArrow::Place() {
  TutorialTarget* shown = target.Get();
  if (!shown) {
    // The target has gone while the arrow was showing. Once the root is inactive, later fixed
    // steps do nothing here.
    if (root && root->IsActiveSelf()) Hide();
    return;
  }
  const TutorialTarget::ArrowDirection side = shown->arrowDirection;
  const std::pair<Engine::Ref<Engine::Object>, TutorialTarget::ArrowDirection> arrows[] = {
      {upArrow, TutorialTarget::ArrowDirection::Up},
      {downArrow, TutorialTarget::ArrowDirection::Down},
      {leftArrow, TutorialTarget::ArrowDirection::Left},
      {rightArrow, TutorialTarget::ArrowDirection::Right}};
  for (const auto& [arrow, direction] : arrows) {
    if (arrow) arrow->SetActive(direction == side);
  }
  if (!root) return;
  Engine::Object* frame = root.Get();
  Engine::Object* parent = frame->Parent();
  auto* rect = frame->GetComponent<Engine::AnchoredRect>();
  const Engine::Canvas* canvas = parent ? Engine::Canvas::Of(*parent) : nullptr;
  const std::optional<Engine::Rect> parentRect = parent ? Engine::RectOf(*parent) : std::nullopt;
  bool placed = false;
  if (rect && canvas && parentRect) {
    // Over a UI element the frame takes its rectangle; over a world object it is a small square above the anchor.
    Engine::Rect screen;
    if (const auto* targetRect = shown->GetObject().GetComponent<Engine::AnchoredRect>(); targetRect && IsUi(*shown)) {
      screen = targetRect->ScreenRect();
    } else if (const std::optional<Engine::Vec2> point = IsUi(*shown) ? std::nullopt : WorldScreenPoint(*shown)) {
      // Layout units times the canvas scale give pixels: at a scale of 2 the half side is 100 *
      // 0.5 * 2 = 100 pixels.
      const float half = worldTargetSize * 0.5f * canvas->Scale();
      screen = Engine::Rect::Between(*point - half, *point + half);
    }
    const auto low = canvas->FromScreen(*parent, screen.min);
    const auto high = canvas->FromScreen(*parent, screen.Max());
    // An empty rectangle, or a corner that cannot be converted, leaves the frame unplaced and
    // therefore hidden.
    if (!screen.IsEmpty() && low && high) {
      rect->Place(Engine::Rect::Between(*low, *high), *parentRect);
      placed = true;
    }
  }
  // The target is kept while the frame is hidden, so a later call can show it again once it is
  // pointable.
  frame->SetActive(placed && shown->isPointable);
}

void UITutorialDragHand::OnCreate() {
  instance = this;
  rectTransform = GetComponent<Engine::AnchoredRect>();
}

void UITutorialDragHand::ShowDrag(TutorialTarget& start, TutorialTarget& end) {
  startTarget = &start;
  endTarget = &end;
  myCanvas = GetObject().GetComponentInParent<Engine::Canvas>();
  targetCanvas = start.GetObject().GetComponentInParent<Engine::Canvas>();
  // Restarts the cycle, so the hand fades in on the new start instead of continuing partway
  // through a drag.
  secondsElapsed = 0;
  if (root) root->SetActive(true);
}

void UITutorialDragHand::Hide() {
  startTarget = nullptr;
  endTarget = nullptr;
  if (root) root->SetActive(false);
}

void UITutorialDragHand::OnFrame() {
  if (startTarget && endTarget && root && root->IsActiveInHierarchy()) {
    secondsElapsed += Engine::Time::DeltaTime();
    const std::optional<Engine::Vec2> start = TutorialTargetScreenPoint(*startTarget);
    const std::optional<Engine::Vec2> end = TutorialTargetScreenPoint(*endTarget);
    // The hand fades in until 0.7 s, drags until 0.7 + 0.9 = 1.6 s, and fades out until 1.6 + 0.7
    // = 2.3 s.
    constexpr float moveEnd = fadeDurationInSeconds + dragDurationInSeconds;
    constexpr float cycle = moveEnd + fadeDurationInSeconds;
    // When either point is missing the clock still runs, but the hand keeps its last place and
    // alpha.
    if (start && end) {
      if (secondsElapsed < fadeDurationInSeconds) {
        SetAlpha(secondsElapsed / fadeDurationInSeconds);
        MoveTo(*start);
      } else if (secondsElapsed < moveEnd) {
        SetAlpha(1);
        // At 1.15 s the share is (1.15 - 0.7) / 0.9 = 0.5, halfway between the targets.
        MoveTo(*start +
               (*end - *start) * Engine::Clamp01((secondsElapsed - fadeDurationInSeconds) / dragDurationInSeconds));
      } else if (secondsElapsed < cycle) {
        SetAlpha(1 - (secondsElapsed - moveEnd) / fadeDurationInSeconds);
        MoveTo(*end);
      } else {
        // The time beyond the cycle is dropped, and the hand stays invisible for this frame before
        // fading in again.
        secondsElapsed = 0;
        SetAlpha(0);
      }
    }
  }
  // The exact comparison works because the drag phase stores exactly 1, so the label goes with the
  // drag and not with the partly faded hand.
  if (dragLabel) dragLabel->SetActive(image && image->color.a == 1);
}

void UITutorialDragHand::SetAlpha(float alpha) {
  if (image) image->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

void UITutorialDragHand::MoveTo(Engine::Vec2 screen) {
  Engine::Object& hand = GetObject();
  const Engine::Canvas* canvas = myCanvas.Get();
  if (!canvas || !hand.Parent()) return;
  const std::optional<Engine::Vec2> local = canvas->FromScreen(*hand.Parent(), screen);
  // Only x and y follow the screen point; the hand keeps its own depth.
  if (local) hand.SetLocalPosition({*local, hand.LocalPosition().z});
}
