#pragma once

#include "engine/scene/type.h"
#include "engine/ui/events.h"
#include "match3/tutorial/tutorial.h"
#include "match3/tutorial/ui_speech.h"

#include <set>
#include <string>
#include <vector>

namespace Tessellary::Game::Tutorial {

class ArrowStep;

/// Something in the level scene that an arrow step may point at, found by its tags.
class TutorialTarget : public Engine::Component, public Engine::PointerDownHandler {
public:
  enum class ArrowDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

  static void Describe(Engine::Type<TutorialTarget>& type) {
    type.Field("arrowDirection", &TutorialTarget::arrowDirection)
        .Field("tags", &TutorialTarget::tags)
        .Field("anchor", &TutorialTarget::anchor)
        .Field("isPointable", &TutorialTarget::isPointable);
  }

  /// Every live target.
  static std::set<TutorialTarget*>& all();
  /// The enabled targets that carry the tag.
  static std::set<TutorialTarget*> WithTag(const std::string& tag);

  /// A tap on the target continues the element that listens to it.
  void OnPointerDown(const Engine::PointerEvent& event) override;

  ArrowDirection arrowDirection = ArrowDirection::Up;
  std::vector<std::string> tags;
  Engine::Ref<Engine::Object> anchor;
  bool isPointable = true;
  Engine::Ref<UITutorialElement> listeningTutorialElement;

protected:
  void OnCreate() override { all().insert(this); }
  void OnDestroy() override { all().erase(this); }
};

/// Names the targets that an arrow step points at, on a child of the step.
class TutorialTargetReference : public Engine::Component {
public:
  static void Describe(Engine::Type<TutorialTargetReference>&) {}

  virtual std::set<TutorialTarget*> GetTutorialTargets() const = 0;
};

class TaggedTutorialTargetReference : public TutorialTargetReference {
public:
  static void Describe(Engine::Type<TaggedTutorialTargetReference>& type) {
    type.Extends<TutorialTargetReference>().Field("tutorialTargetTags",
                                                  &TaggedTutorialTargetReference::tutorialTargetTags);
  }

  std::set<TutorialTarget*> GetTutorialTargets() const override;

  std::vector<std::string> tutorialTargetTags;
};

class DirectTutorialTargetReference : public TutorialTargetReference {
public:
  static void Describe(Engine::Type<DirectTutorialTargetReference>& type) {
    type.Extends<TutorialTargetReference>().Field("tutorialTarget", &DirectTutorialTargetReference::tutorialTarget);
  }

  std::set<TutorialTarget*> GetTutorialTargets() const override;

  Engine::Ref<TutorialTarget> tutorialTarget;
};

/// A step placed in the scene that points an arrow at the first shown target of its references, walking them from
/// the last to the first.
class ArrowStep : public TutorialStep {
public:
  static void Describe(Engine::Type<ArrowStep>& type) { type.Extends<TutorialStep>(); }

  void Begin() override;
  void End() override;
  void UpdateTarget();

  Engine::Ref<TutorialTarget> currentTarget;

protected:
  void OnFixedStep() override;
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

  /// With `tapToContinue`, a tap on the target continues the step.
  void Show(TutorialTarget& shown, ArrowStep& step, bool tapToContinue);
  void Hide() override;
  void OnTap();

  Engine::Ref<Engine::Object> upArrow;
  Engine::Ref<Engine::Object> downArrow;
  Engine::Ref<Engine::Object> leftArrow;
  Engine::Ref<Engine::Object> rightArrow;
  Engine::Ref<TutorialTarget> target;

protected:
  void OnCreate() override;
  void OnFixedStep() override { Place(); }

private:
  void Place();
};

/// What a tutorial target's tap reaches on the target's own object.
class ITappable {
public:
  virtual ~ITappable() = default;
  virtual void OnTap() = 0;
};

} // namespace Tessellary::Game::Tutorial
