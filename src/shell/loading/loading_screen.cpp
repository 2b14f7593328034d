/*
 * Scales the logo evenly by the smaller of the two screen-to-logo ratios: 500 by 250 on a 1000 by
 * 2000 screen is doubled.
 */
#include "shell/loading/loading_screen.h"

#include "engine/core/screen.h"
#include "engine/ui/anchored_rect.h"

void LoadingScreen::OnCreate() {
  const auto* rect = Logo ? Logo->GetComponent<Engine::AnchoredRect>() : nullptr;
  if (!rect) return;
  const Engine::Vec2 size = rect->LocalRect().size;
  if (size.x <= 0 || size.y <= 0) return;
  const float scale = std::min(float(Engine::Screen::Width()) / size.x, float(Engine::Screen::Height()) / size.y);
  Logo->SetLocalScale(Engine::Vec3(scale));
}
