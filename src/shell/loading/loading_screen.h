#pragma once

#include "engine/scene/type.h"

/// What covers the game while it starts: its logo is scaled to fit the screen, touching its edges in the limiting
/// direction.
class LoadingScreen : public Engine::Component {
public:
  static void Describe(Engine::Type<LoadingScreen>& type) { type.Field("Logo", &LoadingScreen::Logo); }

  Engine::Ref<Engine::Object> Logo;

protected:
  void OnCreate() override;
};
