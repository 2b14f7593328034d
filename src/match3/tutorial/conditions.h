#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <optional>
#include <string>

namespace Tessellary::Game::Tutorial {

/// Something a level tutorial or one of its steps waits for, placed on the tutorial's or the step's object. `not`
/// turns it round.
class Condition : public Engine::Component {
public:
  static void Describe(Engine::Type<Condition>& type) { type.Field("not", &Condition::not_); }

  virtual bool Evaluate() = 0;
  virtual void Initialize() {}
  bool IsSatisfied() { return Evaluate() != not_; }

  bool not_ = false;
};

/// The main camera has moved further than `distanceFromStart` from where it was when the condition was made.
class CameraMovedCondition : public Condition {
public:
  static void Describe(Engine::Type<CameraMovedCondition>& type) {
    type.Extends<Condition>().Field("distanceFromStart", &CameraMovedCondition::distanceFromStart);
  }

  bool Evaluate() override;

  float distanceFromStart = 0;
  std::optional<Engine::Vec3> initialPosition;

protected:
  void OnCreate() override;
};

/// The level tutorial of this name has been shown in this level.
class CompletedTutorialCondition : public Condition {
public:
  static void Describe(Engine::Type<CompletedTutorialCondition>& type) {
    type.Extends<Condition>().Field("tutorialName", &CompletedTutorialCondition::tutorialName);
  }

  bool Evaluate() override;

  std::string tutorialName;
};

/// The object is active in the hierarchy.
class VisibleCondition : public Condition {
public:
  static void Describe(Engine::Type<VisibleCondition>& type) {
    type.Extends<Condition>().Field("obj", &VisibleCondition::obj);
  }

  bool Evaluate() override { return obj && obj->IsActiveInHierarchy(); }

  Engine::Ref<Engine::Object> obj;
};

} // namespace Tessellary::Game::Tutorial
