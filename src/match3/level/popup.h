#pragma once

#include "engine/scene/calls.h"
#include "engine/scene/type.h"

#include <vector>

namespace Engine {
class Animator;
} // namespace Engine

namespace Tessellary::Core {

class BaseScene;

/// The base of every popup of a level. Its scene opens it; `Close` plays its closing animation, if it has one, and
/// ends it. A closed popup ignores its buttons and further closes, so that a second press in its last half second
/// neither pays twice nor closes another popup.
class Popup : public Engine::Component {
public:
  static void Describe(Engine::Type<Popup>& type) {
    type.Field("onOpen", &Popup::onOpen)
        .Field("onClose", &Popup::onClose)
        .Operation("Close", &Popup::Close)
        .Operation("OpenCharacterSelect", &Popup::OpenCharacterSelect);
  }

  virtual bool ValidForAndroidBackButton() const { return false; }

  void Close();
  bool IsClosed() const { return closed; }
  /// Goes over to the companion selection for the next level, in place of this popup.
  void OpenCharacterSelect();

  Engine::Ref<BaseScene> parentScene;
  std::vector<Engine::OperationCall> onOpen;
  std::vector<Engine::OperationCall> onClose;
  Engine::Ref<Engine::Animator> animator;

protected:
  void OnCreate() override;
  void OnStart() override;
  virtual Engine::Routine DestroyPopup();

private:
  bool closed = false;
};

} // namespace Tessellary::Core
