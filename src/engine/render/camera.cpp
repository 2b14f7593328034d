/*
 * Tracks the enabled cameras and converts between world, camera, clip and pixel space. The
 * viewport, clamped to the screen, gives the pixel rectangle, which gives the aspect and so the
 * width of the projection. The view matrix is cached by the object's place version, and both point
 * conversions build on these pieces.
 */
#include "engine/render/camera.h"

#include "engine/core/screen.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

std::vector<Camera*>& LiveCameras() {
  static auto& cameras = *new std::vector<Camera*>;
  return cameras;
}

} // namespace

Camera::~Camera() {
  std::erase(LiveCameras(), this);
}

void Camera::OnEnable() {
  LiveCameras().push_back(this);
}

void Camera::OnDisable() {
  std::erase(LiveCameras(), this);
}

const std::vector<Camera*>& Camera::All() {
  return LiveCameras();
}

Camera* Camera::Main() {
  Camera* named = nullptr;
  Camera* base = nullptr;
  // Both searches compare strictly, so among equal depths the camera enabled first is kept. The
  // named one may be an overlay camera; the fallback may not.
  for (Camera* camera : LiveCameras()) {
    if (camera->Name() == "Main Camera" && (!named || camera->depth > named->depth)) named = camera;
    if (camera->renderType == RenderType::Base && (!base || camera->depth > base->depth)) base = camera;
  }
  return named ? named : base;
}

Rect Camera::PixelRect() const {
  const Vec2 screen = Screen::Size();
  // Both corners are clamped, not the size: a viewport of (0.5, 0, 1, 1) ends at 1 and covers the
  // right half of the screen.
  const Vec2 min = glm::clamp(Vec2(viewport.x, viewport.y), Vec2(0), Vec2(1));
  const Vec2 max = glm::clamp(Vec2(viewport.x + viewport.z, viewport.y + viewport.w), Vec2(0), Vec2(1));
  return {min * screen, glm::max(max - min, Vec2(0)) * screen};
}

float Camera::Aspect() const {
  const Rect pixels = PixelRect();
  // An empty viewport counts as square, which avoids a division by zero.
  return pixels.size.y > 0 ? pixels.size.x / pixels.size.y : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Object& object = GetObject();
  if (const uint64_t version = object.PlaceVersion(); version != viewVersion) {
    // Only position and rotation go in, so the object's scale does not change what the camera
    // shows.
    const Mat4 place = glm::translate(Mat4(1), object.Position()) * glm::mat4_cast(object.Rotation());
    view = glm::inverse(place);
    viewVersion = version;
  }
  return view;
}

Mat4 Camera::ProjectionMatrix() const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * Aspect();
  // Keeps the divisions below finite when the clip planes coincide or are swapped.
  const float range = std::max(farClip - nearClip, 1e-6f);
  Mat4 projection(1);
  projection[0][0] = halfWidth != 0 ? 1 / halfWidth : 0;
  projection[1][1] = halfHeight != 0 ? 1 / halfHeight : 0;
  // The camera looks along +z: nearClip maps to -1 and farClip to 1.
  projection[2][2] = 2 / range;
  // With planes at 1 and 3 the scale is 1 and the shift -2, so z = 1 gives -1 and z = 3 gives 1.
  projection[3][2] = -(farClip + nearClip) / range;
  return projection;
}

float Camera::DistanceTo(Vec3 world) const {
  // This is the depth along the forward axis, not the straight-line distance, and is negative
  // behind the camera.
  return (ViewMatrix() * Vec4(world, 1)).z;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec4 local = ViewMatrix() * Vec4(world, 1);
  const Vec4 clip = ProjectionMatrix() * local;
  const Rect pixels = PixelRect();
  // An orthographic projection leaves w at 1, so no perspective divide is needed before -1..1 is
  // mapped to pixels.
  const Vec2 screen = pixels.min + (Vec2(clip.x, clip.y) * 0.5f + 0.5f) * pixels.size;
  return {screen, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Rect pixels = PixelRect();
  // At least one pixel each way, so an empty viewport does not divide by zero.
  const Vec2 size = glm::max(pixels.size, Vec2(1));
  const Vec2 ndc = (Vec2(screen) - pixels.min) / size * 2.0f - 1.0f;
  // Undoes the projection in x and y by hand; z is already a camera-space distance, as
  // `WorldToScreenPoint` returns it.
  const Vec4 local{ndc.x * orthographicSize * Aspect(), ndc.y * orthographicSize, screen.z, 1};
  return Vec3(glm::inverse(ViewMatrix()) * local);
}

Vec3 Camera::Right() const {
  return GetObject().Rotation() * Vec3(1, 0, 0);
}

Vec3 Camera::Forward() const {
  return GetObject().Rotation() * Vec3(0, 0, 1);
}

Vec3 Camera::Up() const {
  return GetObject().Rotation() * Vec3(0, 1, 0);
}

} // namespace Engine
