#pragma once

#include "engine/render/drawing.h"
#include "engine/scene/type.h"

#include <memory>

namespace Engine {

/// The background that base cameras clearing to `Camera::Clear::Background` draw behind everything: a material
/// over the whole viewport (a picture, or the "Gradient" shader). While one of these is live, its material is the
/// background; `SetCurrent` replaces it in code, and null leaves the cameras' background colour.
class Background : public Component {
public:
  static void Describe(Type<Background>& type) { type.Field("material", &Background::material); }

  static const std::shared_ptr<const Material>& Current();
  static void SetCurrent(std::shared_ptr<const Material> value);

protected:
  void OnEnable() override { SetCurrent(material); }
  void OnDisable() override {
    if (Current() == material) SetCurrent(nullptr);
  }

private:
  std::shared_ptr<const Material> material;
};

} // namespace Engine
