#pragma once

#include "engine/scene/loader.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"
#include "match3/level/popup.h"

#include <functional>
#include <string>
#include <vector>

namespace Tessellary::Core {

/// The base of the level's scene controller: it opens its popups, one over another, each over a darkening panel that
/// takes the taps meant for what lies below, and closes them again.
class BaseScene : public Engine::Component {
public:
  static void Describe(Engine::Type<BaseScene>& type) {
    type.Field("canvas", &BaseScene::canvas).Field("backgroundCanvas", &BaseScene::backgroundCanvas);
  }

  /// Opens the popup template at `popupName` ("Popups/LosePopup") over a darkening panel of `darkenBackgroundOpacity`
  /// (of 256), and lets `onOpened` fill it before its first frame. A panel is pushed whatever `darkenBackground` says.
  template <class T>
  void OpenPopup(const std::string& popupName, std::function<void(T&)> onOpened, bool darkenBackground,
                 int darkenBackgroundOpacity, bool darkenBackgroundUseBackgroundCanvas, float fadeInTime) {
    std::function<void(Popup&)> filler;
    if (onOpened) {
      filler = [onOpened = std::move(onOpened)](Popup& popup) {
        if (T* typed = popup.GetObject().GetComponent<T>()) onOpened(*typed);
      };
    }
    StartRoutine(OpenPopupAsync(popupName, std::move(filler), darkenBackground, darkenBackgroundOpacity,
                                darkenBackgroundUseBackgroundCanvas, fadeInTime));
  }

  /// Closes the popup in front, if any.
  void CloseCurrentPopup();
  /// Takes the closing popup off the stack, and its darkening panel with it.
  void ClosePopup();

  void PushBlackPanel(int opacity, float fadeInTime, bool darkenBackgroundUseBackgroundCanvas);
  void PopBlackPanel();

  /// The back key: the exit question with no popup open, else closes the popup in front if it takes the key.
  virtual void HandleAndroidBackButton();

  bool HasOpenPopup() const { return !currentPopups.empty(); }
  /// The popup in front, or null.
  Popup* CurrentPopup() const;

  Engine::Ref<Engine::Object> canvas;
  Engine::Ref<Engine::Object> backgroundCanvas;
  std::vector<Engine::Ref<Engine::Object>> currentPopups;
  std::vector<Engine::Ref<Engine::Object>> currentPanels;

protected:
  Engine::Routine OpenPopupAsync(std::string popupName, std::function<void(Popup&)> onOpened, bool darkenBackground,
                                 int darkenBackgroundOpacity, bool darkenBackgroundUseBackgroundCanvas,
                                 float fadeInTime);
  Engine::Routine FadeIn(Engine::Ref<Engine::Image> image, float time, int opacity);
  Engine::Routine FadeOut(Engine::Ref<Engine::Image> image, float time, std::function<void()> onComplete);
};

} // namespace Tessellary::Core
