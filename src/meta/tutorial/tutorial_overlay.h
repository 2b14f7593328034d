#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"

#include <optional>

namespace Engine {
class AnchoredRect;
class Canvas;
} // namespace Engine

class ArrowStep;
class TutorialStep;
class TutorialTarget;

/// What a tutorial target's `OnTap` reaches on the target's own object.
class ITappable {
public:
  virtual ~ITappable() = default;
  virtual void OnTap() = 0;
};

/// A widget of the tutorial overlay that shows one step at a time.
class UITutorialElement : public Engine::Component {
public:
  static void Describe(Engine::Type<UITutorialElement>& type) { type.Field("root", &UITutorialElement::root); }

  virtual void ShowStep(TutorialStep& step);
  virtual void Hide();
  /// Ends the shown step when its conditions hold; otherwise nothing.
  void Continue();

  Engine::Ref<Engine::Object> root;
  Engine::Ref<TutorialStep> tutorialStep;
};

/// The arrow that points at a target from the side that the target names, following it every fixed step.
class UITutorialArrow : public UITutorialElement {
public:
  static void Describe(Engine::Type<UITutorialArrow>& type) {
    type.Extends<UITutorialElement>()
        .Field("upArrow", &UITutorialArrow::upArrow)
        .Field("downArrow", &UITutorialArrow::downArrow)
        .Field("leftArrow", &UITutorialArrow::leftArrow)
        .Field("rightArrow", &UITutorialArrow::rightArrow)
        .Operation("OnTap", &UITutorialArrow::OnTap);
  }

  static inline Engine::Ref<UITutorialArrow> instance;

  /// With `tapToContinueTutorial`, a tap on the target continues the step.
  void Show(TutorialTarget& shown, ArrowStep& step, bool tapToContinueTutorial);
  void Hide() override;
  void OnTap();

  Engine::Ref<Engine::Object> upArrow;
  Engine::Ref<Engine::Object> downArrow;
  Engine::Ref<Engine::Object> leftArrow;
  Engine::Ref<Engine::Object> rightArrow;
  Engine::Ref<TutorialTarget> target;

protected:
  void OnCreate() override { instance = this; }
  void OnFixedStep() override { Place(); }

private:
  void Place();
};

/// The hand that drags from one target to another, over and over: it fades in on the first, moves to the second,
/// and fades out there.
class UITutorialDragHand : public Engine::Component {
public:
  static void Describe(Engine::Type<UITutorialDragHand>& type) {
    type.Field("root", &UITutorialDragHand::root)
        .Field("image", &UITutorialDragHand::image)
        .Field("dragLabel", &UITutorialDragHand::dragLabel);
  }

  static inline Engine::Ref<UITutorialDragHand> instance;
  static constexpr float fadeDurationInSeconds = 0.7f;
  static constexpr float dragDurationInSeconds = 0.9f;

  void ShowDrag(TutorialTarget& start, TutorialTarget& end);
  void Hide();

  Engine::Ref<Engine::Object> root;
  Engine::Ref<Engine::Image> image;
  Engine::Ref<Engine::Object> dragLabel;
  Engine::Ref<Engine::AnchoredRect> rectTransform;
  Engine::Ref<TutorialTarget> startTarget;
  Engine::Ref<TutorialTarget> endTarget;
  Engine::Ref<Engine::Canvas> myCanvas;
  Engine::Ref<Engine::Canvas> targetCanvas;
  float secondsElapsed = 0;

protected:
  void OnCreate() override;
  void OnFrame() override;

private:
  void SetAlpha(float alpha);
  /// Puts the hand where the screen point lies.
  void MoveTo(Engine::Vec2 screen);
};

/// Where a target lies on the screen, in pixels: a UI element's pivot, or, for a world object, the point a little
/// above its anchor. Nothing for a world object without a main camera.
std::optional<Engine::Vec2> TutorialTargetScreenPoint(const TutorialTarget& target);
