#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// An orthographic camera. It looks along its object's forward axis (+z), with y up, and shows `orthographicSize`
/// world units from the centre of its view to the top. Base cameras draw in order of depth, lowest first; an overlay
/// camera draws only in the stack of a base camera, over it and in its viewport. Each draws the drawables whose
/// object layer is in its culling mask.
class Camera : public Component {
public:
  /// What a base camera does to its viewport before it draws: the background colour (`Background` and `Color`
  /// alike), or nothing to the colour.
  enum class Clear { Background, Color, DepthOnly, Nothing };
  enum class RenderType { Base, Overlay };

  ~Camera() override;

  static void Describe(Type<Camera>& type) {
    type.Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clear", &Camera::clear)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("renderType", &Camera::renderType)
        .Field("stack", &Camera::stack)
        .Field("viewport", &Camera::viewport)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip);
  }

  float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float value) { orthographicSize = value; }
  float Depth() const { return depth; }
  void SetDepth(float value) { depth = value; }
  /// One bit for each object layer, 0 to 31.
  int CullingMask() const { return cullingMask; }
  void SetCullingMask(int value) { cullingMask = value; }
  bool Sees(int layer) const { return (static_cast<uint32_t>(cullingMask) >> (layer & 31)) & 1u; }
  Clear ClearMode() const { return clear; }
  void SetClearMode(Clear value) { clear = value; }
  Color BackgroundColor() const { return backgroundColor; }
  void SetBackgroundColor(Color value) { backgroundColor = value; }
  RenderType GetRenderType() const { return renderType; }
  void SetRenderType(RenderType value) { renderType = value; }
  /// The overlay cameras drawn after this base camera, in order.
  std::vector<Ref<Camera>>& Stack() { return stack; }
  const std::vector<Ref<Camera>>& Stack() const { return stack; }

  /// The viewport as parts of the screen (x, y, width, height from the bottom left), and in pixels.
  Vec4 Viewport() const { return viewport; }
  void SetViewport(Vec4 value) { viewport = value; }
  Rect PixelRect() const;
  float Aspect() const;

  /// From the world to the camera's space (x right, y up, z the distance ahead), and on to clip space.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  float DistanceTo(Vec3 world) const;
  /// Screen points are pixels from the bottom left, with z the distance from the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The camera's right and up directions in the world, for drawings that face it.
  Vec3 Right() const;
  Vec3 Up() const;
  Vec3 Forward() const;

  /// The live cameras, in the order in which they were enabled.
  static const std::vector<Camera*>& All();
  /// The live camera of the object "Main Camera" with the highest depth; else the live base camera with the highest
  /// depth; else null.
  static Camera* Main();

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  /// Half of a 960-pixel screen at 100 pixels a unit.
  float orthographicSize = 4.8f;
  float depth = 0;
  int cullingMask = -1;
  Clear clear = Clear::Background;
  Color backgroundColor = Colors::black;
  RenderType renderType = RenderType::Base;
  std::vector<Ref<Camera>> stack;
  Vec4 viewport{0, 0, 1, 1};
  float nearClip = 0.01f;
  float farClip = 1000;
  /// The view matrix as of the place version that it was made for: every drawable's distance asks for it.
  mutable Mat4 view{1};
  mutable uint64_t viewVersion = 0;
};

} // namespace Engine
