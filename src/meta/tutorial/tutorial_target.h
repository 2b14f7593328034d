#pragma once

#include "engine/scene/type.h"
#include "engine/ui/events.h"

#include <set>
#include <string>
#include <vector>

class UITutorialElement;

/// A town object or UI element that tutorial steps can point at, found by its tags. A tap on it continues the
/// overlay element that listens to it.
class TutorialTarget : public Engine::Component, public Engine::PointerDownHandler {
public:
  /// The side from which the arrow points at the target.
  enum class ArrowDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

  static void Describe(Engine::Type<TutorialTarget>& type) {
    type.Field("arrowDirection", &TutorialTarget::arrowDirection)
        .Field("tags", &TutorialTarget::tags)
        .Field("anchor", &TutorialTarget::anchor)
        .Field("isPointable", &TutorialTarget::isPointable);
  }

  /// Every live target, in the order they were made.
  static inline std::set<Engine::Ref<TutorialTarget>> all;

  /// The enabled targets that carry the tag.
  static std::set<Engine::Ref<TutorialTarget>> WithTag(const std::string& tag);

  void OnPointerDown(const Engine::PointerEvent& event) override;

  ArrowDirection arrowDirection = ArrowDirection::Up;
  std::vector<std::string> tags;
  /// Where pointers aim; the target itself when empty.
  Engine::Ref<Engine::Object> anchor;
  bool isPointable = true;
  Engine::Ref<UITutorialElement> listeningTutorialElement;

protected:
  void OnCreate() override { all.insert(this); }
  void OnDestroy() override { all.erase(Engine::Ref<TutorialTarget>(this)); }
};

/// Names the targets that a step points at.
class TutorialTargetReference : public Engine::Component {
public:
  static void Describe(Engine::Type<TutorialTargetReference>&) {}

  virtual std::set<Engine::Ref<TutorialTarget>> GetTutorialTargets() = 0;
};

/// Names one target.
class DirectTutorialTargetReference : public TutorialTargetReference {
public:
  static void Describe(Engine::Type<DirectTutorialTargetReference>& type) {
    type.Extends<TutorialTargetReference>().Field("tutorialTarget", &DirectTutorialTargetReference::tutorialTarget);
  }

  std::set<Engine::Ref<TutorialTarget>> GetTutorialTargets() override;

  Engine::Ref<TutorialTarget> tutorialTarget;
};

/// Names the targets that carry any of its tags.
class TaggedTutorialTargetReference : public TutorialTargetReference {
public:
  static void Describe(Engine::Type<TaggedTutorialTargetReference>& type) {
    type.Extends<TutorialTargetReference>().Field("tutorialTargetTags",
                                                  &TaggedTutorialTargetReference::tutorialTargetTags);
  }

  std::set<Engine::Ref<TutorialTarget>> GetTutorialTargets() override;

  std::vector<std::string> tutorialTargetTags;
};
