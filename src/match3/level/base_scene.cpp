/*
 * Keeps two stacks, the open popups and the dark panels behind them, and moves them together.
 * Opening pushes a panel and then the popup; ClosePopup pops the popup and then the top panel. The
 * fades run as routines over several frames, so a popped panel stays visible until its fade ends
 * and destroys it. The back key acts on the top of the popup stack.
 */
#include "match3/level/base_scene.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"
#include "match3/level/popup.h"
#include "match3/session/event_logger.h"

#include <algorithm>

namespace Tessellary::Core {

using Game::Common::EventLogger;

Popup* BaseScene::CurrentPopup() const {
  if (currentPopups.empty() || !currentPopups.back()) return nullptr;
  return currentPopups.back()->GetComponent<Popup>();
}

Engine::Routine BaseScene::OpenPopupAsync(std::string popupName, std::function<void(Popup&)> onOpened, bool,
                                          int darkenBackgroundOpacity, bool darkenBackgroundUseBackgroundCanvas,
                                          float fadeInTime) {
  if (!Engine::Templates::Exists(popupName)) {
    Engine::Log::Error("There is no popup " + popupName + ".");
    co_return;
  }
  const Engine::Object& original = Engine::Templates::Load(popupName);
  // An unknown template has already returned, so it leaves no panel behind. The panel goes in
  // ahead of the popup it belongs to.
  PushBlackPanel(darkenBackgroundOpacity, fadeInTime, darkenBackgroundUseBackgroundCanvas);
  Engine::Ref<Engine::Object> made = Engine::Instantiate(original, canvas.Get());
  Popup* popup = made->GetComponent<Popup>();
  if (popup) {
    // Set before `onOpened` runs, so the filler already finds the scene in the popup.
    popup->parentScene = this;
    if (onOpened) onOpened(*popup);
  } else {
    Engine::Log::Error(popupName + " is not a popup.");
  }
  currentPopups.push_back(made);
}

void BaseScene::CloseCurrentPopup() {
  // Only asks the popup to close; the stacks change in ClosePopup.
  if (Popup* popup = CurrentPopup()) popup->Close();
}

void BaseScene::ClosePopup() {
  if (!currentPopups.empty()) {
    const Engine::Ref<Engine::Object> top = currentPopups.back();
    currentPopups.pop_back();
    if (!top) return;
  }
  PopBlackPanel();
}

void BaseScene::PushBlackPanel(int opacity, float fadeInTime, bool darkenBackgroundUseBackgroundCanvas) {
  Engine::Object* parent = darkenBackgroundUseBackgroundCanvas ? backgroundCanvas.Get() : canvas.Get();
  Engine::Ref<Engine::Object> panel = Engine::CreateObject("Panel", parent);
  auto& rect = panel->AddComponent<Engine::AnchoredRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 0.5f};
  rect.size = {0, 0};
  rect.position = {0, 0};
  auto& image = panel->AddComponent<Engine::Image>();
  // Starts transparent, because FadeIn takes the alpha it finds as its starting point.
  image.color = Engine::Color{0, 0, 0, 0};
  currentPanels.push_back(panel);
  StartRoutine(FadeIn(&image, fadeInTime, opacity));
}

void BaseScene::PopBlackPanel() {
  if (currentPanels.empty()) return;
  Engine::Ref<Engine::Object> panel = currentPanels.back();
  // Off the stack at once, while the fade still runs, so a second call takes the next panel and
  // not this one again.
  currentPanels.pop_back();
  if (!panel) return;
  Engine::Ref<Engine::Image> image = panel->GetComponent<Engine::Image>();
  StartRoutine(FadeOut(image, 0.2f, [panel] {
    if (panel) Engine::Destroy(panel.Get());
  }));
}

Engine::Routine BaseScene::FadeIn(Engine::Ref<Engine::Image> image, float time, int opacity) {
  if (!image) co_return;
  const float start = image->color.a;
  // An opacity of 220 gives 220 / 256, about 0.86; 256 would be fully opaque.
  const float end = static_cast<float>(opacity) / 256.0f;
  for (float t = 0; image;) {
    image->color.a = start + (end - start) * std::min(t, 1.0f);
    if (t >= 1) break;
    co_await Engine::NextFrame{};
    // `t` is the share of the fade done: a 0.05 s frame in a 0.2 s fade adds 0.25. A time of zero
    // or less ends the fade on the next frame without a division by zero.
    t += time > 0 ? Engine::Time::DeltaTime() / time : 1.0f;
  }
}

Engine::Routine BaseScene::FadeOut(Engine::Ref<Engine::Image> image, float time, std::function<void()> onComplete) {
  if (image) {
    const float start = image->color.a;
    for (float t = 0; image;) {
      image->color.a = start * (1 - std::min(t, 1.0f));
      if (t >= 1) break;
      co_await Engine::NextFrame{};
      t += time > 0 ? Engine::Time::DeltaTime() / time : 1.0f;
    }
  }
  // Runs even when the image was missing or vanished midway, so the panel is still destroyed.
  if (onComplete) onComplete();
}

void BaseScene::HandleAndroidBackButton() {
  if (currentPopups.empty()) {
    OpenPopup<Popup>(
        "Popups/ExitGamePopup", [](Popup&) { EventLogger::Log(EventLogger::Match3LoggingEvent::ConfirmQuit); }, true,
        220, false, 0.2f);
    return;
  }
  Popup* popup = CurrentPopup();
  if (popup && popup->ValidForAndroidBackButton()) popup->Close();
}

} // namespace Tessellary::Core
